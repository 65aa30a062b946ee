// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace league {

// A raw request target split by hand, so an encoded "/" inside a value never splits the path.
class RequestTarget
{
public:
    explicit RequestTarget(std::string_view raw);

    // Segments after the leading "/", still percent-encoded; none for a non-absolute path.
    const std::vector<std::string>& rawSegments() const { return m_segments; }
    bool isAbsolutePath() const { return m_absolute; }
    const std::string& rawPath() const { return m_path; }
    // Keys and values decoded as browsers encode forms and queries, in the order they arrived.
    const std::vector<std::pair<std::string, std::string>>& query() const { return m_query; }
    // The first value under key, or nullptr when the key is absent.
    const std::string* value(std::string_view key) const;

    // "%XX" becomes the byte; a malformed escape and "+" stay as they are (as in a path).
    static std::string percentDecode(std::string_view text);
    // application/x-www-form-urlencoded: "+" is a space and "%2B" a plus.
    static std::string formDecode(std::string_view text);

private:
    std::string m_path;
    bool m_absolute = false;
    std::vector<std::string> m_segments;
    std::vector<std::pair<std::string, std::string>> m_query;
};

} // namespace league
