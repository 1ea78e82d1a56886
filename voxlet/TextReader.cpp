// Walks GBK text and decides what every character sounds like.
#include "voxlet/Engine.h"

#include "voxlet/voxlet.h"

#include <climits>
#include <cstring>

namespace voxlet {
namespace {

constexpr std::uint8_t kSpace = 0x20;
constexpr std::uint8_t kFirstDoubleByte = 0x7F;

// The pause is the pause recording played twice.
int pause(Engine& e) {
    sayLetter(e, kPauseCode);
    return sayLetter(e, kPauseCode);
}

// A character whose class is switched off.
int unread(Engine& e) {
    return e.fhTd ? pause(e) : 0;
}

bool isOn(const Engine& e, Switch s) {
    switch (s) {
    case Switch::Always:
        return true;
    case Switch::Punctuation:
        return e.fhBd != 0;
    case Switch::Symbols:
        return e.fhQt != 0;
    case Switch::Letters:
        return e.fhXw != 0;
    }
    return false;
}

int speak(Engine& e, const Reading& entry) {
    if (!isOn(e, entry.governedBy))
        return unread(e);
    if (entry.letter)
        return sayLetter(e, 0x40 + entry.letter);
    return sayChinese(e, reinterpret_cast<const std::uint8_t*>(entry.name), entry.nameLength);
}

} // namespace

int sayOneWord(Engine& e, const std::uint8_t* word, std::size_t length) {
    if (length == 2) {
        if (const Reading* entry = e.tables.findDoubleByte(std::uint16_t(word[0] << 8 | word[1])))
            return speak(e, *entry);
    }
    return sayChinese(e, word, length);
}

int saySingle(Engine& e, int c) {
    if (const Reading* entry = e.tables.findSingleByte(static_cast<std::uint8_t>(c)))
        return speak(e, *entry);
    return unread(e);
}

int saySingleOrSpace(Engine& e, int c) {
    if (static_cast<std::uint8_t>(c) != kSpace)
        return saySingle(e, c);
    return e.fhKg ? e.fhKg : pause(e);
}

int readText(Engine& e, const char* text) {
    if (!text)
        return 0;
    const std::size_t length = std::strlen(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    std::uint8_t held[2];
    std::size_t heldCount = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= kFirstDoubleByte) {
            held[heldCount++] = b;
            if (heldCount == 2) {
                sayOneWord(e, held, 2);
                heldCount = 0;
            }
        } else {
            heldCount = 0; // a lone lead byte is dropped
            if (b != kSpace)
                saySingle(e, b);
            else if (!e.fhKg)
                pause(e);
        }
        // There is no thread message queue here, so no key press can end the reading.
        waitDelay(e.delayMs);
    }
    return length > std::size_t(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

} // namespace voxlet

using voxlet::engine;

extern "C" {

int talking(const char* text) {
    return voxlet::inTurn(0, [text] { return voxlet::readText(engine(), text); });
}

int say_chinese_oneword(const char* word) {
    return voxlet::inTurn(0, [word] {
        if (!word)
            return 0;
        // A shorter string ends at its NUL: nothing past it is read.
        return voxlet::sayOneWord(engine(), reinterpret_cast<const std::uint8_t*>(word),
                                  strnlen(word, 2));
    });
}

int say_fh(int c) {
    return voxlet::inTurn(0, [c] { return voxlet::saySingle(engine(), c); });
}

int say_fh_z(int c) {
    return voxlet::inTurn(0, [c] { return voxlet::saySingleOrSpace(engine(), c); });
}

} // extern "C"
