/*
 * Checks a web address and hands it to a desktop opener, or to a launcher the program has set in
 * its place. open_address is the way in: nothing is started until is_openable_address has accepted
 * the text. launch_detached starts the opener through two forks and learns over a pipe whether it
 * could be executed, so success means the opener started, not that a page was shown. On platforms
 * other than Unix launch_detached logs an error and returns false.
 */
#include "engine/platform/links.h"

#include <cerrno>
#include <cstring>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/core/log.h"

namespace dl {

namespace {

// The one launcher that set_link_launcher and open_address share. While it is empty,
// launch_detached is used.
Launcher& launcher() {
    static Launcher l;
    return l;
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Characters that may stand in an address (RFC 3986: unreserved, reserved
// and the percent sign).
bool address_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero of the list, so '\0' has to be excluded separately.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Text for a log line: control and non-ASCII bytes as \xNN.
std::string printable(std::string_view s) {
    std::string out;
    // The limit counts input bytes, so the result can reach 803 characters: 200 escapes of four
    // and the dots. Byte 0x1B becomes "\x1b"; the unsigned cast keeps bytes from 0x80 up from
    // indexing hex with a negative number.
    for (char ch : s.substr(0, 200)) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    if (s.size() > 200) out += "...";
    return out;
}

} // namespace

bool is_openable_address(std::string_view address, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (address.size() > 2048) return refuse("address too long");
    size_t scheme = 0;
    if (starts_with_nocase(address, "https://"))
        scheme = 8;
    else if (starts_with_nocase(address, "http://"))
        scheme = 7;
    else
        return refuse("only http:// and https:// addresses are opened");
    // address_char would refuse control characters and spaces as well; they are tested first to
    // give a more exact reason.
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return refuse("address holds a control character");
        if (c == ' ') return refuse("address holds a space");
        if (!address_char(c)) return refuse("address holds a character not allowed in addresses");
    }
    std::string_view rest = address.substr(scheme);
    // For "u@host:80/x" the authority is "u@host:80" and the host part "host:80". Without an '@',
    // rfind gives npos and adding 1 wraps to 0, which keeps the whole authority. A bare ":80" is
    // refused below.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    std::string_view host = authority.substr(authority.rfind('@') + 1);
    if (host.empty() || host.front() == ':') return refuse("address names no host");
    return true;
}

bool launch_detached(const std::vector<std::string>& argv) {
#if defined(__unix__)
    if (argv.empty()) return false;
    // The pointers borrow from argv, which outlives their use. The list is built before the fork,
    // so the child need not allocate, and execvp requires the closing null.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The grandchild reports a failed exec through the pipe; a successful
    // exec closes it (close-on-exec) and the parent reads end of file.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (child == 0) {
        // Double fork: the opener is adopted by init, so the game never
        // has to reap it and no zombie is left behind.
        ::close(fds[0]);
        pid_t grandchild = ::fork();
        if (grandchild < 0) {
            // Saved first, because the write may change errno.
            int err = errno;
            (void)!::write(fds[1], &err, sizeof err);
            ::_exit(1);
        }
        if (grandchild == 0) {
            ::setsid();
            ::execvp(args[0], args.data());
            int err = errno;
            (void)!::write(fds[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    // Reaps the first child, which exits at once, and tries again when a signal interrupts the
    // wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    int err = 0;
    ssize_t n;
    // End of file comes only when every write end is closed: the parent's just above, the child's
    // at its exit and the grandchild's at its exec. This waits for the opener to start, not to
    // finish.
    do {
        n = ::read(fds[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(fds[0]);
    if (n > 0) {
        log::error(str("[Links] cannot start ", argv[0], ": ", std::strerror(err)));
        return false;
    }
    // 0 is end of file, so the exec succeeded; a negative n is a failed read and counts as not
    // started.
    return n == 0;
#else
    (void)argv;
    log::error("[Links] opening addresses is not supported on this platform");
    return false;
#endif
}

void set_link_launcher(Launcher l) {
    launcher() = std::move(l);
}

bool open_address(std::string_view address) {
    std::string why;
    if (!is_openable_address(address, &why)) {
        log::error(str("[Links] refused to open \"", printable(address), "\": ", why));
        return false;
    }
    // The address is a single argument and no shell parses it, so characters such as '&' and ';'
    // keep their plain meaning.
    std::vector<std::string> argv = {"xdg-open", std::string(address)};
    bool started = launcher() ? launcher()(argv) : launch_detached(argv);
    // Logged without printable(), since an accepted address holds printable ASCII only.
    if (!started) log::error(str("[Links] could not open ", address));
    return started;
}

} // namespace dl
