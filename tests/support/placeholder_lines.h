#pragma once
// The pictures a run of the game had to make up: the asset service logs
// "no image file for "<path>"; using a placeholder" once per path it could
// not find, neither under Assets/ nor among the generated files. A player
// never meets a placeholder, so a scenario whose log holds such a line
// fails with the paths named.

#include <set>
#include <sstream>
#include <string>

namespace placeholders {

// The paths named by placeholder lines of a log, in order of the path.
inline std::set<std::string> missing_pictures(const std::string& log) {
    static const std::string mark = "no image file for \"";
    std::set<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        const size_t from = at + mark.size(), to = line.find('"', from);
        out.insert(line.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    return out;
}

// One path a line, for a failure message.
inline std::string listed(const std::set<std::string>& paths) {
    std::string out;
    for (const std::string& p : paths)
        out += "  " + p + "\n";
    return out;
}

} // namespace placeholders
