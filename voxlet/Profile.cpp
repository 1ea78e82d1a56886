/*
 * Reads and writes INI-style profile files, keeping no state between calls. Every lookup re-reads
 * the whole file and returns the first matching key found in any section whose name matches
 * case-insensitively. A write loads all the lines, replaces or inserts one entry within the first
 * matching section, or appends a new section, then swaps the new text in through a temporary file
 * and a rename. Values lose surrounding blanks and one pair of matching quotes, and integers come
 * from profileValueToInt.
 */
#include "voxlet/Profile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace voxlet {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims blanks inside [from, to), clamping to to the string length; "  a b \r" gives "a b", and
// the '\r' case handles files with CRLF line ends.
std::string trim(const std::string& s, std::size_t from = 0, std::size_t to = std::string::npos) {
    if (to > s.size())
        to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.substr(from, to - from);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Matches the full length, ignoring ASCII case only: "Wave_Param" equals "wave_param", while
// "wave" does not match "wave_param".
bool sameName(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return i == a.size() && !b[i];
}

// Reads in binary mode so that '\r' stays in the text for trim to remove. A missing file yields no
// lines, so lookups fall back and writes start from an empty file.
std::vector<std::string> readLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// A section header's name, or false for any other line.
bool sectionName(const std::string& line, std::string& name) {
    const std::string t = trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    const std::size_t close = t.find(']');
    // Takes the name between '[' and the first ']', trimmed; without a ']' the rest of the line is
    // the name.
    name = trim(t, 1, close == std::string::npos ? t.size() : close);
    return true;
}

// A "key=value" line's key, or false for comments and lines without '='.
bool keyName(const std::string& line, std::string& key, std::size_t& equals) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == ';')
        return false;
    // Searches the untrimmed line so that equals can index that line directly. The key ends at the
    // first '=', so a value may contain further '=' characters.
    equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    key = trim(line, 0, equals);
    return true;
}

bool findValue(const std::string& file, const char* section, const char* key, std::string& value) {
    bool inSection = false;
    std::string name;
    std::size_t equals = 0;
    for (const std::string& line : readLines(file)) {
        if (sectionName(line, name)) {
            // Every section header resets inSection, so keys are matched only under a section
            // whose name matches; a later section with the same name is searched as well.
            inSection = sameName(name, section);
        } else if (inSection && keyName(line, name, equals) && sameName(name, key)) {
            // Example: the line  ys = "20"  gives 20. Quotes are removed only when the same quote
            // opens and closes the value, and a lone quote character is kept.
            value = trim(line, equals + 1);
            const std::size_t n = value.size();
            if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0])
                value = value.substr(1, n - 2);
            return true;
        }
    }
    return false;
}

void makeParentFolders(const std::string& file) {
    // Creates each ancestor folder in turn, starting after a leading '/'; the result of mkdir is
    // not checked, so folders that already exist cause no trouble.
    for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
         slash = file.find('/', slash + 1))
        ::mkdir(file.substr(0, slash).c_str(), 0700);
}

// Writes the text to a temporary file next to the target, then renames it over the target, so
// readers see either the old file or the complete new one.
bool replaceFile(const std::string& file, const std::string& text) {
    makeParentFolders(file);
    std::string temp = file + ".XXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0)
        return false;
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    // Loops over short writes and retries on EINTR; a write of 0 bytes, or any other error, ends
    // the loop as a failure.
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= std::size_t(n);
        }
    }
    // fsync runs before the rename so the new content is on disk when it takes the file's name.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ::chmod(temp.c_str(), 0644);
    // On any failure the temporary file is unlinked and the original stays untouched. The
    // preceding chmod widens mkstemp's 0600 to 0644.
    if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

// When XDG_CONFIG_HOME is unset or empty and HOME is also unset, the result is "/.config/"
// followed by name.
std::string profilePath(const char* name) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config)
        return std::string(config) + "/" + name;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/" + name;
}

std::string profileString(const std::string& file, const char* section, const char* key,
                          const char* fallback) {
    std::string value;
    return findValue(file, section, key, value) ? value : std::string(fallback);
}

int profileInt(const std::string& file, const char* section, const char* key, int fallback) {
    std::string value;
    // Only a missing key or an empty value falls back; a value with no leading digits, such as
    // "abc", gives 0.
    if (!findValue(file, section, key, value) || value.empty())
        return fallback;
    return profileValueToInt(value);
}

int profileValueToInt(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    unsigned base = 10;
    // "0x" or "0X" switches to hex only when at least one more character follows it; "0x1F" gives
    // 31 and " -12ms" gives -12.
    if (i + 1 < value.size() && value[i] == '0' && lower(value[i + 1]) == 'x') {
        base = 16;
        i += 2;
    }
    std::uint32_t result = 0;
    for (; i < value.size(); ++i) {
        const char c = lower(value[i]);
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else
            break;
        result = result * base + digit;
    }
    if (negative)
        result = 0u - result;
    return static_cast<int>(static_cast<std::int32_t>(result));
}

bool writeProfileString(const std::string& file, const char* section, const char* key,
                        const std::string& value) {
    std::vector<std::string> lines = readLines(file);
    const std::string entry = std::string(key) + "=" + value;
    std::string name;
    std::size_t equals = 0;
    bool inSection = false;
    bool sectionFound = false;
    // insertAt follows the last non-blank line of the matching section, so a new key goes before
    // any blank separator line rather than after it.
    std::size_t insertAt = lines.size();
    bool done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (sectionName(lines[i], name)) {
            // Stops at the next header after the first matching section, so later sections with
            // the same name are never edited.
            if (inSection)
                break; // the key is missing from the first matching section
            inSection = sameName(name, section);
            if (inSection) {
                sectionFound = true;
                insertAt = i + 1;
            }
        } else if (inSection) {
            if (keyName(lines[i], name, equals) && sameName(name, key)) {
                // The whole line is replaced with key=value, which drops any spacing or quoting
                // the old line had.
                lines[i] = entry;
                done = true;
            } else if (!trim(lines[i]).empty()) {
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionFound) {
            lines.insert(lines.begin() + std::ptrdiff_t(insertAt), entry);
        } else {
            // Adds a blank line before a new section unless the file already ends with one.
            if (!lines.empty() && !trim(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text.append(line).push_back('\n');
    return replaceFile(file, text);
}

} // namespace voxlet
