#include "platform/sound/SoundCapture.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tikko::sound {
namespace {

constexpr unsigned kMaxNumber = 999999;

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// The highest NNNNNN.wav already in the folder, 0 when there is none.
unsigned highestNumberIn(const char* dir) {
    unsigned highest = 0;
    DIR* d = ::opendir(dir);
    if (!d)
        return 0;
    while (const dirent* entry = ::readdir(d)) {
        const char* name = entry->d_name;
        if (std::strlen(name) != 10 || std::strcmp(name + 6, ".wav") != 0)
            continue;
        unsigned value = 0;
        bool digits = true;
        for (int i = 0; i < 6 && digits; ++i) {
            digits = name[i] >= '0' && name[i] <= '9';
            value = value * 10 + unsigned(name[i] - '0');
        }
        if (digits && value > highest)
            highest = value;
    }
    ::closedir(d);
    return highest;
}

// Where the next search for a free number starts. Only a hint: O_EXCL decides, so another
// process or the other copy of this module taking numbers meanwhile is harmless.
struct NumberHint {
    std::mutex mutex;
    std::string dir;
    unsigned next = 0;
};

// Never destroyed: threads may still capture while the process exits.
NumberHint& hint() {
    static NumberHint* instance = new NumberHint;
    return *instance;
}

unsigned startingNumber(const char* dir) {
    NumberHint& h = hint();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (h.dir != dir) {
        h.dir = dir;
        h.next = highestNumberIn(dir) + 1;
    }
    return h.next;
}

void rememberTaken(unsigned number) {
    NumberHint& h = hint();
    std::lock_guard<std::mutex> lock(h.mutex);
    if (number + 1 > h.next)
        h.next = number + 1;
}

// Creates the next free DIR/NNNNNN.wav; returns its descriptor, or -1.
int createNumbered(const char* dir, unsigned& number, char (&name)[16]) {
    std::string path;
    for (number = startingNumber(dir); number <= kMaxNumber; ++number) {
        std::snprintf(name, sizeof name, "%06u.wav", number);
        path.assign(dir).append("/").append(name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            rememberTaken(number);
            return fd;
        }
        if (errno != EEXIST && errno != EINTR)
            return -1;
    }
    return -1;
}

long long bootMillis() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The kernel's start time of this process (field 22 of /proc/self/stat, in clock ticks since
// boot), so that both copies of this module count from the same moment.
long long processStartBootMillis() {
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[1024];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    // The command name may hold spaces and parentheses; fields restart after the last ')'.
    const char* p = std::strrchr(text, ')');
    if (!p)
        return -1;
    for (int field = 2; field < 22 && p; ++field)
        p = std::strchr(p + 1, ' ');
    if (!p)
        return -1;
    const long long ticks = std::strtoll(p + 1, nullptr, 10);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks * 1000 / perSecond : -1;
}

} // namespace

long long millisSinceProcessStart() {
    static const long long start = [] {
        const long long fromKernel = processStartBootMillis();
        return fromKernel >= 0 ? fromKernel : bootMillis();
    }();
    const long long now = bootMillis() - start;
    return now < 0 ? 0 : now;
}

bool captureSound(const char* dir, const std::uint8_t* image, std::size_t size, const char* kind,
                  const char* source) {
    if (!dir || !*dir)
        return false;
    ::mkdir(dir, 0755);
    unsigned number = 0;
    char name[16];
    const int fd = createNumbered(dir, number, name);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, image, size);
    ::close(fd);
    if (!written)
        return false;

    std::string line = std::to_string(millisSinceProcessStart());
    line.append("\t").append(kind).append("\t");
    for (const char* c = source; *c; ++c)
        line.push_back(*c == '\t' || *c == '\n' ? ' ' : *c); // a path must not break the line
    line.append("\t").append(name);
    line.push_back('\n');
    const std::string logPath = std::string(dir) + "/log";
    const int logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd < 0)
        return false;
    // One write per line: O_APPEND keeps concurrent writers' lines whole.
    const ssize_t n = ::write(logFd, line.data(), line.size());
    ::close(logFd);
    return n == ssize_t(line.size());
}

} // namespace tikko::sound
