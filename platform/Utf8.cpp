// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8.h"

namespace korvane {

namespace platform {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool Continuation(unsigned char byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the well-formed sequence at the start of text, or 0 and in `taken` the length
// of the maximal part of one that it holds (at least 1).
std::size_t SequenceLength(std::string_view text, std::size_t& taken) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    taken = 1;
    if (lead < 0x80)
        return 1;
    // the second byte's range is narrowed so that no overlong form, surrogate or value above
    // U+10FFFF passes
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < 2 || byte(1) < low || byte(1) > high)
        return 0;
    for (taken = 2; taken < length; ++taken)
        if (taken >= text.size() || !Continuation(byte(taken)))
            return 0;
    return length;
}

// The code point of the well-formed sequence at the start of text, length bytes long.
char32_t CodePoint(std::string_view text, std::size_t length) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (length == 1)
        return byte(0);
    char32_t point = byte(0) & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        point = point << 6 | (byte(i) & 0x3F);
    return point;
}

bool Acts(char32_t point) {
    return (point < 0x20 && point != '\t') || (point >= 0x7F && point <= 0x9F) || point == 0x061C || point == 0x200E ||
           point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
           (point >= 0x2066 && point <= 0x2069);
}

void AppendEscape(std::string& text, char kind, unsigned value, int digits) {
    constexpr char kHex[] = "0123456789abcdef";
    text += '\\';
    text += kind;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text += kHex[(value >> shift) & 0xF];
}

} // namespace

std::string EscapedText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        std::size_t taken = 0;
        const std::size_t length = SequenceLength(text, taken);
        if (length == 0) {
            shown.append(text.substr(0, taken));
            text.remove_prefix(taken);
            continue;
        }
        const char32_t point = CodePoint(text, length);
        if (!Acts(point))
            shown.append(text.substr(0, length));
        else if (point < 0x80)
            AppendEscape(shown, 'x', point, 2);
        else
            AppendEscape(shown, 'u', point, 4);
        text.remove_prefix(length);
    }
    return shown;
}

std::string ValidUtf8(std::string_view text) {
    // well-formed text, nearly all, comes back as it is: only the rest is rebuilt
    std::string_view rest = text;
    std::size_t taken = 0;
    while (!rest.empty())
        if (const std::size_t length = SequenceLength(rest, taken))
            rest.remove_prefix(length);
        else
            break;
    if (rest.empty())
        return std::string(text);
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        std::size_t taken = 0;
        if (const std::size_t length = SequenceLength(text, taken)) {
            valid.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            valid.append(kReplacement);
            text.remove_prefix(taken);
        }
    }
    return valid;
}

} // namespace platform

} // namespace korvane
