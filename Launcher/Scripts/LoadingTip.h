#pragma once
// One loading tip: its id and the localization term of its text. The empty
// tip (id 0, no key) is not valid.
#include <string>

namespace Launcher {

struct LoadingTipRecord {
    int Id = 0;
    std::string Key;
};

class LoadingTip {
public:
    LoadingTip() = default;
    LoadingTip(int id, std::string key) : _id(id), _key(std::move(key)) {}

    int Id() const { return _id; }
    const std::string& Key() const { return _key; }
    bool IsValid() const { return !_key.empty(); }

private:
    int _id = 0;
    std::string _key;
};

}  // namespace Launcher
