// A small program for tests of child processes and commands. It carries out its
// arguments in order:
//   --print TEXT   writes TEXT to standard output; \r, \n and \\ are escapes
//   --sleep SECS   sleeps
//   --exit CODE    exits with CODE (default 0)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

std::string unescape(const char* text)
{
    std::string result;
    for (const char* c = text; *c; ++c) {
        if (*c != '\\' || !c[1]) {
            result += *c;
            continue;
        }
        ++c;
        result += *c == 'r' ? '\r' : *c == 'n' ? '\n' : *c;
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const char* option = argv[i];
        const char* value = argv[i + 1];
        if (std::strcmp(option, "--print") == 0) {
            const std::string text = unescape(value);
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        } else if (std::strcmp(option, "--sleep") == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(std::atoi(value)));
        } else if (std::strcmp(option, "--exit") == 0) {
            return std::atoi(value);
        } else {
            std::fprintf(stderr, "child-helper: unknown option %s\n", option);
            return 2;
        }
    }
    return 0;
}
