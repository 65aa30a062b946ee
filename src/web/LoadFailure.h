// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

class QWebEngineLoadingInfo;

// Why a page could not be shown, in words that name neither its path nor its query.
namespace LoadFailure {
// The engine's error number of a load the user or the next navigation ended: no failure.
constexpr int Aborted = -3;

// From the engine's error domain and number.
QString reason(const QWebEngineLoadingInfo& loading);
} // namespace LoadFailure
