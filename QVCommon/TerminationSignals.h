#pragma once

#include "UnixSignals.h"

#include <csignal>

// SIGINT and SIGTERM, so the program can close its files in order instead
// of dying mid-write. One per process.
class TTerminationSignals : public TUnixSignals {
public:
    explicit TTerminationSignals(QObject* parent = nullptr) : TUnixSignals({SIGINT, SIGTERM}, parent) {}
};
