#pragma once
// The rich-text markup that log lines carry for consoles that render it, as
// this console shows it: ANSI colours and styles on a terminal, the bare text
// in a file or a pipe.
//
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA> (the alpha is ignored),
// <color=NAME> (the usual web names: red, yellow, lime, orange, ...), <b>,
// <i>, <size=N> (no size on a terminal: dropped), each closed by its </...>
// tag; a value may be quoted. Tags nest. Anything else between < and > ("a <
// b", "<div>", a closing tag that closes nothing) is text and stays as written.
// A colour tag with a value that names no colour still counts as a tag, and
// keeps the enclosing colour.
//
// Pure functions; any thread.
#include <string>
#include <string_view>

namespace Engine::RichText {

// The text with its tags replaced by ANSI SGR sequences (24-bit colours,
// bold, italic), ending with a reset when a style was still on.
std::string ToAnsi(std::string_view text);
// The text with its tags removed.
std::string ToPlain(std::string_view text);

}  // namespace Engine::RichText
