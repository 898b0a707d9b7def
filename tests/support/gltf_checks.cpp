/*
 * Runs the validator script once over all the files through the shell, then turns its exit status
 * and captured output into the three-way answer.
 */
#include "support/gltf_checks.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace zel::test {

std::optional<std::string> gltf_validator_problems(const std::vector<std::string> &files) {
    std::string command = std::string("node '") + ZEL_SOURCE_DIR + "/tests/support/gltf_validate.js' '" + ZEL_SOURCE_DIR +
                          "/build/tools'";
    for (const std::string &f : files) command += " '" + f + "'";
    // popen captures standard output alone, so error text must be merged into it.
    command += " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string report;
    char line[4096];
    while (fgets(line, sizeof line, pipe) != nullptr) report += line;
    int status = pclose(pipe);
    // The shell exits with 127 when it finds no node.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2 || WEXITSTATUS(status) == 127) return std::nullopt;
    return WEXITSTATUS(status) == 0 ? std::string() : report;
}

}  // namespace zel::test
