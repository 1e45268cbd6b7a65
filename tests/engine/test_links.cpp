/*
 * Checks which web addresses are accepted, how an accepted one reaches the opener, and how a
 * program is really started. The tests go inward: the address check alone, then open_address with
 * a launcher that only records its argument lists, then launch_detached with a real cp. The
 * launcher is shared state, so the test that replaces it ends by setting an empty one.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/platform/links.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

TEST(Links, OnlyWellFormedWebAddressesAreAccepted) {
    // The address is a std::string so that one case can hold a zero byte: 20 characters of
    // address, the zero and an x make the length of 22 given there. A plain literal would end at
    // the zero and look well formed.
    struct Case {
        std::string address;
        bool accepted;
    } cases[] = {
        {"https://store.steampowered.com/app/123/dewlane/", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path?q=1&r=2#top", true},
        {"https://example.com:8443/a%20b", true},
        {"https://user@example.com/", true},
        {"https://[::1]:8080/", true},
        {"ftp://example.com/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"http:/example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/\"onload", false},
        {"https://example.com/`id`", false},
        {"https://example.com/<script>", false},
        {"https://exämple.com/", false},
        {"https://example.com/" + std::string(2100, 'a'), false},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(dl::is_openable_address(c.address, &why), c.accepted) << c.address;
        // A reason is given exactly when the address is refused; the string is new for each case,
        // so no earlier reason can linger.
        EXPECT_EQ(why.empty(), c.accepted) << c.address;
    }
}

TEST(Links, OpensWithXdgOpenAndTheAddressAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    bool result = true;
    dl::set_link_launcher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return result;
    });
    LogCapture log;
    // The address passes the check although a shell would act on its &, $( ) and semicolon, so it
    // shows that nothing splits or expands it on the way.
    const std::string address = "https://example.com/a?x=1&y=$(id);z";
    EXPECT_TRUE(dl::open_address(address));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", address}));

    EXPECT_FALSE(dl::open_address("file:///etc/passwd"));
    EXPECT_FALSE(dl::open_address("https://example.com/\x1b[31m"));
    EXPECT_EQ(launched.size(), 1u);
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[Links] refused to open \"file:///etc/passwd\""), 1);
    EXPECT_EQ(log.count(dl::LogLevel::Error, "\\x1b[31m"), 1); // logged without the escape

    result = false; // the opener could not be started
    EXPECT_FALSE(dl::open_address("https://example.com/"));
    EXPECT_EQ(log.count(dl::LogLevel::Error, "[Links] could not open"), 1);
    // The lambda holds references to this test's locals and must not stay installed after they are
    // gone.
    dl::set_link_launcher({});
}

TEST(Links, LaunchReportsWhetherTheProgramStartedAndPassesArgumentsAsTheyAre) {
    TempFolder dir;
    const std::string odd_name = dir / "a b;touch $(echo pwned)'\"";
    const std::string source = dir / "source";
    {
        std::ofstream out(source);
        out << "copied";
    }
    // The started program writes into a pipe under the odd name: the test
    // waits for what it writes, so it never guesses how long a start takes.
    ASSERT_EQ(::mkfifo(odd_name.c_str(), 0600), 0);
    // The read end is opened before cp starts, so cp does not block opening its end. Without
    // O_NONBLOCK this open would itself wait for a writer that is only started below.
    const int pipe = ::open(odd_name.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    LogCapture log;
    EXPECT_TRUE(dl::launch_detached({"cp", source, odd_name}));
    EXPECT_FALSE(dl::launch_detached({"/nonexistent/dewlane-opener", "x"}));
    EXPECT_FALSE(dl::launch_detached({}));
    EXPECT_EQ(log.count(dl::LogLevel::Error, "cannot start /nonexistent/dewlane-opener"), 1);
    std::string got;
    // One read may bring only part of the text, so reading goes on until nothing is left and the
    // writer has hung up. A hang-up alone is not the end: bytes can still be waiting in the pipe.
    for (;;) {
        pollfd wait{pipe, POLLIN, 0};
        // The limit only keeps a broken launch from hanging the run.
        ASSERT_EQ(::poll(&wait, 1, 120'000), 1) << "the started program never wrote";
        char buf[64];
        const ssize_t n = ::read(pipe, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        if (n <= 0 && (wait.revents & POLLHUP)) break;
    }
    ::close(pipe);
    EXPECT_EQ(got, "copied");
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}
