// Linked into every test program. Several tests empty the data folder in their set-up; run by hand instead of
// through ctest (which gives each run a home of its own, see run-test.cmake), they would empty the user's
// real one. Such a run gets a fresh home under /tmp before anything reads HOME.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TestHomeGuard
{
    TestHomeGuard()
    {
        if (std::getenv("PELICANSTONE_TEST_HOME"))
            return;
        char pattern[] = "/tmp/pelicanstone-test-home-XXXXXX";
        const char *home = mkdtemp(pattern);
        if (!home) {
            std::perror("pelicanstone test: no home of its own could be made");
            _exit(2);
        }
        const std::string root(home);
        const std::pair<const char *, const char *> folders[] = {
            {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CONFIG_HOME", "/.config"},
            {"XDG_CACHE_HOME", "/.cache"}, {"XDG_RUNTIME_DIR", "/runtime"}};
        mkdir((root + "/.local").c_str(), 0700);
        for (const auto &folder : folders) {
            const std::string path = root + folder.second;
            mkdir(path.c_str(), 0700);
            setenv(folder.first, path.c_str(), 1);
        }
        setenv("HOME", home, 1);
        setenv("PELICANSTONE_TEST_HOME", home, 1);
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::fprintf(stderr, "Run outside ctest: this test's home folder is %s\n", home);
    }
};

const TestHomeGuard guard;

} // namespace
