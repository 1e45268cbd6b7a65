// dewlane-archive: a developer tool to look into a save archive and to write
// one. The password is the build's archive password unless --password is
// given.
//
//   dewlane-archive decode FILE         prints the archive root as JSON
//   dewlane-archive encode JSON FILE    enciphers a JSON file into an archive

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/Global/DataManager.h"
#include "engine/io/secure_file.h"

namespace {

// Returns 2 so that main can pass bad arguments straight back as the exit status, apart from the 1
// used for failed reads, parsing, sealing and writes. The --help branch prints the same text but
// drops this value and exits with 0.
int usage() {
    std::cerr << "usage:\n"
                 "  dewlane-archive [--password P] decode FILE\n"
                 "  dewlane-archive [--password P] encode JSON FILE\n";
    return 2;
}

// Binary mode keeps enciphered bytes as they are. False means the file could not be opened; an
// empty file gives true and an empty string, which the callers pass on to the record reader.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string password = archive_password();
    std::vector<std::string> args;
    // Options may stand before, between or after the words of a command, since only the rest is
    // collected in args. A --password with nothing after it counts as a plain word: "decode FILE
    // --password" leaves three words, matches no command and ends in usage.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--password" && i + 1 < argc) {
            password = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            args.push_back(a);
        }
    }
    if (args.size() == 2 && args[0] == "decode") {
        std::string bytes;
        if (!read_file(args[1], bytes)) {
            std::cerr << "dewlane-archive: cannot read " << args[1] << "\n";
            return 1;
        }
        dl::ReadResult r = dl::open_sealed(bytes, password);
        if (r.status != dl::ReadStatus::Ok) {
            std::cerr << "dewlane-archive: " << args[1] << " is unreadable: " << r.reason << "\n";
            return 1;
        }
        // With the replace handler, text that is not valid UTF-8 prints as replacement characters;
        // the default handler would throw here. The false leaves non-ASCII text readable instead
        // of escaped.
        std::cout << r.record.dump(2, ' ', false, dl::Record::error_handler_t::replace) << "\n";
        return 0;
    }
    if (args.size() == 3 && args[0] == "encode") {
        std::string text;
        if (!read_file(args[1], text)) {
            std::cerr << "dewlane-archive: cannot read " << args[1] << "\n";
            return 1;
        }
        std::string why;
        auto record = dl::parse_record_text(text, &why);
        if (!record) {
            std::cerr << "dewlane-archive: " << args[1] << " is not a record: " << why << "\n";
            return 1;
        }
        auto sealed = dl::seal_record(*record, password, &why);
        if (!sealed) {
            std::cerr << "dewlane-archive: " << why << "\n";
            return 1;
        }
        // The new archive is built beside the target and moved over it at the end, so a failed
        // write leaves an existing file at args[2] untouched.
        std::string tmp = args[2] + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(sealed->data(), static_cast<std::streamsize>(sealed->size()));
            // Flushing here brings out errors that buffering would hide. A failed open is caught
            // here too, because the stream then stays in its failed state. The enclosing block
            // closes the file before the rename.
            if (!out.flush()) {
                std::cerr << "dewlane-archive: cannot write " << tmp << "\n";
                std::remove(tmp.c_str());
                return 1;
            }
        }
        if (std::rename(tmp.c_str(), args[2].c_str()) != 0) {
            std::cerr << "dewlane-archive: cannot write " << args[2] << "\n";
            std::remove(tmp.c_str());
            return 1;
        }
        return 0;
    }
    return usage();
}
