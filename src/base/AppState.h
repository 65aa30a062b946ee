// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#pragma once

#include <QString>

// The program-wide values every window reads; signed in means LadderName is not empty.
namespace AppState {
inline QString LadderName;
inline QString LadderPass;
inline QString LadderCode;
inline QString LoginPage;
inline QString TourneyType;
inline QString TourneyNumber;

inline bool signedIn()
{
    return !LadderName.isEmpty();
}

// Back to the launch state; tests run many sessions in one process.
inline void reset()
{
    LadderName.clear();
    LadderPass.clear();
    LadderCode.clear();
    LoginPage.clear();
    TourneyType.clear();
    TourneyNumber.clear();
}
} // namespace AppState
