/*
 * Turns each word into its own Tcl object and hands the array straight to Tcl_EvalObjv, so no
 * script text is built.
 */
#include "tcl/eval_words.h"

#include <vector>

namespace zel::host {

int eval_words(Tcl_Interp *interp, std::span<const std::string> words) {
    std::vector<Tcl_Obj *> objv;
    objv.reserve(words.size());
    for (const std::string &w : words) {
        objv.push_back(Tcl_NewStringObj(w.data(), int(w.size())));
        // A new object has zero references; this one keeps the word alive until the command has
        // returned.
        Tcl_IncrRefCount(objv.back());
    }
    const int code = Tcl_EvalObjv(interp, int(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj *o : objv) Tcl_DecrRefCount(o);
    return code;
}

}  // namespace zel::host
