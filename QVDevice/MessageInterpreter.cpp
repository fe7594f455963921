/*
 * Defines the out-of-line virtual destructor of the abstract message interpreter.
 */
#include "MessageInterpreter.h"

TMessageInterpreter::~TMessageInterpreter() = default;
