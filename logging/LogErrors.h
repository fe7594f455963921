#pragma once

#include "Exception.h"

// Failures of the data logging: opening, writing and misuse of loggers and
// their outputs.
class ELogError : public Exception {
public:
    using Exception::Exception;
};

class ELogOpenError : public ELogError {
public:
    using ELogError::ELogError;
};

class ELogWriteError : public ELogError {
public:
    using ELogError::ELogError;
};

class ELogInvalidOperation : public ELogError {
public:
    using ELogError::ELogError;
};

// The operator chose no file when asked for one.
class ELogOpenCancelled : public ELogError {
public:
    using ELogError::ELogError;
};

// The file could not be created or opened; reason is the system's word for it.
ELogOpenError CannotOpenError(const QString& fileName, const QString& reason);
// The directory for data files could not be created.
ELogOpenError CannotMakeDirectoryError(const QString& directory, const QString& reason);
