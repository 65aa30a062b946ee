// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "RequestTarget.h"

#include <httplib.h>

namespace league {

namespace {
// Returns -1 for anything that is not a hex digit, so callers check the value before they use it.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Always returns at least one part, and separators at either end or side by side give empty parts:
// "a&&b" gives "a", "", "b". The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}
} // namespace

// The path is everything before the first "?", and its segments are split after the leading "/"
// without being decoded. Query items are split on "&", empty items are dropped, and an item
// without "=" gets an empty value. Each item is split at its first "=", so "a=b=c" gives the value
// "b=c".
RequestTarget::RequestTarget(std::string_view raw)
{
    const size_t question = raw.find('?');
    m_path = std::string(raw.substr(0, question));
    m_absolute = !m_path.empty() && m_path.front() == '/';
    if (m_absolute) {
        // "/" yields one empty segment, and "/a/" yields "a" followed by an empty segment.
        for (std::string_view segment : split(std::string_view(m_path).substr(1), '/'))
            m_segments.emplace_back(segment);
    }
    if (question == std::string_view::npos)
        return;
    for (std::string_view item : split(raw.substr(question + 1), '&')) {
        if (item.empty())
            continue;
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            m_query.emplace_back(formDecode(item), std::string());
        else
            m_query.emplace_back(
                formDecode(item.substr(0, equals)), formDecode(item.substr(equals + 1)));
    }
}

// Scans in arrival order and compares the decoded key byte for byte, so the first of any duplicate
// keys wins.
const std::string* RequestTarget::value(std::string_view key) const
{
    for (const auto& [k, v] : m_query) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

std::string RequestTarget::formDecode(std::string_view text)
{
    return httplib::detail::decode_url(std::string(text), true);
}

// A "%" followed by fewer than two characters, or by a non-hex character, is copied as it is, and
// so is "+".
std::string RequestTarget::percentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
            && hexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace league
