#pragma once
// The error an awaited request raises when it ended with a connection error,
// an error status or a data-processing error. It carries what the request
// knew when it ended, so a caller can tell a 404 from a refused connection
// (status code 0) and read the server's error page.
#include <string>

#include "Engine/Core/Exception.h"
#include "Engine/Net/WebRequest.h"

namespace RovuzoVurozarur::Utility::Http {

class WebRequestException : public Engine::Exception {
public:
    // Takes the outcome of a finished request; the message is its error text.
    explicit WebRequestException(const Engine::WebRequest& request)
        : Engine::Exception(request.Error()),
          _result(request.Result()),
          _responseCode(request.ResponseCode()),
          _text(request.Text()) {}

    Engine::WebRequestResult Result() const { return _result; }
    const std::string& Error() const { return Message(); }
    long ResponseCode() const { return _responseCode; }
    // The response body kept in memory (an error page); empty for file downloads.
    const std::string& Text() const { return _text; }

private:
    Engine::WebRequestResult _result;
    long _responseCode;
    std::string _text;
};

}  // namespace RovuzoVurozarur::Utility::Http
