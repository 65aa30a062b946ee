// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>
#include <optional>

// The remembered password in the desktop's secret store. Every call is bounded, so a store that
// hangs or prompts never holds the login dialog up.
namespace PasswordStore {
constexpr int TimeoutMs = 1500;

// True once the store holds the password; false when no store answers.
bool write(const QString& password);
// The stored password; nothing when it is absent or no store answers, which look the same.
std::optional<QString> read();

// The service name the password is filed under; tests use their own.
void setService(const QString& service);
} // namespace PasswordStore
