// The session bus address the game leaves for libdbus: never one that makes it fork dbus-launch.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/session_bus.h"

namespace {

namespace fs = std::filesystem;

// A runtime directory of the test's own, with or without a listening socket named "bus" in it.
class SessionBusTest : public ::testing::Test {
protected:
    // Both variables belong to the whole process and the tests overwrite them, so their values are
    // recorded before any test body runs. The pattern is a writable array because mkdtemp replaces
    // its X characters in place.
    void SetUp() override
    {
        char pattern[] = "/tmp/vektrel-bus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        saved = Get("DBUS_SESSION_BUS_ADDRESS");
        savedRuntime = Get("XDG_RUNTIME_DIR");
    }

    // Closing a Unix socket does not delete its file; that goes with the directory tree.
    void TearDown() override
    {
        Restore("DBUS_SESSION_BUS_ADDRESS", saved);
        Restore("XDG_RUNTIME_DIR", savedRuntime);
        if (listener >= 0) {
            close(listener);
        }
        fs::remove_all(root);
    }

    // Keeps an unset variable apart from an empty one, and returns a copy because a later setenv
    // may invalidate the pointer from getenv.
    static std::optional<std::string> Get(const char* name)
    {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }

    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            // A variable that was unset before the test must not come back as an empty one.
            unsetenv(name);
        }
    }

    // A directory under the test's root, with a bus socket in it when asked.
    std::string RuntimeDir(const std::string& name, bool withBus)
    {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        if (withBus) {
            // Binding is what creates the bus file in the directory. The descriptor goes into the
            // single listener member, so an earlier one has to be closed before asking for
            // another.
            listener = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = (dir / "bus").string();
            // string::copy writes no terminating zero. The zeroed struct and the byte held back at
            // the end supply it.
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        }
        return dir.string();
    }

    fs::path root;
    // Negative means that no socket is open.
    int listener = -1;
    std::optional<std::string> saved;
    std::optional<std::string> savedRuntime;
};

TEST_F(SessionBusTest, AnAddressAlreadySetIsKept)
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
    // A usable bus socket is there too, so the test shows that a set address wins over one that
    // could be found.
    setenv("XDG_RUNTIME_DIR", RuntimeDir("run", true).c_str(), 1);
    AvoidSessionBusAutolaunch();
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");
}

TEST_F(SessionBusTest, WithNoAddressTheGameNeverLeavesOneThatAutolaunches)
{
    struct Case {
        const char* what;
        const char* address;  // nullptr: unset
        const char* runtimeName;  // nullptr: XDG_RUNTIME_DIR unset
        bool withBus;
        std::string want;  // "BUS" stands for the socket's path
    };
    // Each case names a directory of its own, because they all share one root and a bus file left
    // by one case would change the result of another.
    const Case cases[] = {
        {"no runtime directory", nullptr, nullptr, false, "disabled:"},
        {"a runtime directory without a bus", nullptr, "empty", false, "disabled:"},
        {"an empty address counts as none", "", "empty2", false, "disabled:"},
        {"the user's bus socket", nullptr, "user", true, "unix:path=BUS"},
        {"a socket path that must be escaped", nullptr, "a b,c=d;e", true, "unix:path=BUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set or unset in every round, since the call in the round before left an address in the
        // environment.
        if (c.address != nullptr) {
            setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
        } else {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        std::string bus;
        if (c.runtimeName != nullptr) {
            const std::string dir = RuntimeDir(c.runtimeName, c.withBus);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            // The same path RuntimeDir binds, still unescaped.
            bus = root.string() + "/" + std::string(c.runtimeName) + "/bus";
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        AvoidSessionBusAutolaunch();
        std::string want = c.want;
        if (const auto at = want.find("BUS"); at != std::string::npos) {
            // The address's own escaping: a space, a comma, '=' and ';' become %20, %2C, %3D, %3B.
            std::string escaped;
            // Only these four characters need handling for the names used here: "a b,c=d;e"
            // becomes a%20b%2Cc%3Dd%3Be, while slashes and letters stay as they are.
            for (const char ch : bus) {
                switch (ch) {
                case ' ': escaped += "%20"; break;
                case ',': escaped += "%2C"; break;
                case '=': escaped += "%3D"; break;
                case ';': escaped += "%3B"; break;
                default: escaped += ch; break;
                }
            }
            // The path is escaped before it is put in, so the '=' in the unix:path= prefix stays
            // as it is. The 3 is the length of the placeholder.
            want.replace(at, 3, escaped);
        }
        // Stops the test here, as building a string from a null pointer on the next line would be
        // undefined.
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
        EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")), want);
        if (listener >= 0) {
            close(listener);
            // Marks the socket as closed, so neither a later round nor TearDown closes the same
            // number again after it may have been reused.
            listener = -1;
        }
    }
}

}  // namespace
