// A command made of words, evaluated at global level with each word reaching the command
// verbatim: no word is parsed again, whatever braces, brackets or dollars it holds.
#pragma once

#include <tcl.h>

#include <initializer_list>
#include <span>
#include <string>

namespace zel::host {

// The Tcl result code of the command.
int eval_words(Tcl_Interp *interp, std::span<const std::string> words);
inline int eval_words(Tcl_Interp *interp, std::initializer_list<std::string> words) {
    return eval_words(interp, std::span<const std::string>(words.begin(), words.size()));
}

}  // namespace zel::host
