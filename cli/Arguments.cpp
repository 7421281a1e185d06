/*
 * Turns raw argument bytes into QString and back without loss. Well-formed UTF-8 sequences are
 * decoded. Every other byte becomes U+DC00 plus its value, which always lands in U+DC80..U+DCFF,
 * since bytes below 0x80 are always valid. ArgumentBytes finds those escapes and writes them back
 * as the original bytes, and writes every other run of text as UTF-8.
 */
#include "Arguments.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none.
size_t SequenceLength(const std::string& bytes, size_t at) {
    // Positions past the end read as 0, which fails every continuation check, so a cut-off
    // sequence is rejected.
    const auto byte = [&](size_t i) {
        return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
    };
    const unsigned lead = byte(at);
    // Any byte below 0x80, NUL included, is a sequence of its own.
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned low = 0x80, high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // 0x80..0xC1 and 0xF5..0xFF can never begin a valid sequence.
        return 0;
    }
    // A lone Latin-1 byte 0xE9 asks for three bytes here. If the next byte is not a continuation
    // byte, the result is 0 and 0xE9 is escaped as U+DCE9.
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

bool IsEscape(QChar c) {
    return c.unicode() >= EscapeBase + 0x80 && c.unicode() <= EscapeBase + 0xFF;
}

} // namespace

QString ArgumentToString(const std::string& bytes) {
    QString text;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t length = SequenceLength(bytes, at);
        if (length == 0) {
            text +=
                QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUtf8(bytes.data() + at, static_cast<qsizetype>(length));
        at += length;
    }
    return text;
}

std::string ArgumentBytes(const QString& text) {
    std::string bytes;
    qsizetype start = 0;
    // Everything between two escapes is ordinary text and goes out as UTF-8.
    const auto flush = [&](qsizetype end) { bytes += text.mid(start, end - start).toStdString(); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Well-formed UTF-8 never decodes to a lone surrogate, so these can only be escapes.
        const bool afterHigh = i > 0 && text.at(i - 1).isHighSurrogate();
        // Lone surrogates are the escapes, but a real pair can also end in this range: U+10080 is
        // D800 DC80. The high surrogate before it marks such a unit as part of a character, not a
        // byte.
        if (!IsEscape(text.at(i)) || afterHigh)
            continue;
        flush(i);
        bytes += static_cast<char>(text.at(i).unicode() - EscapeBase);
        start = i + 1;
    }
    flush(text.size());
    return bytes;
}

QStringList ArgumentsToStrings(const std::vector<std::string>& arguments) {
    QStringList strings;
    for (const std::string& argument : arguments)
        strings << ArgumentToString(argument);
    return strings;
}
