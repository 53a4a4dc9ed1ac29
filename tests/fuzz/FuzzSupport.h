// Shared by the fuzz targets: an offscreen application in an isolated environment, files made
// from an input, and the check that turns a broken property into a crash that libFuzzer reports.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "TestSupport.h"

namespace zs::fuzz {

// Creates the application (offscreen, scripted message boxes and dialogs) once, with the
// settings, data, cache and runtime folders pointed at a private temporary tree.
void Init();

// A path inside the target's private temporary folder.
QString Scratch(const QString& name);

// The input as bytes (files are written and read with the suite's test::WriteFile, ReadFile).
QByteArray Bytes(const uint8_t* data, size_t size);

// Prints the broken property with the input's place and aborts.
[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace zs::fuzz

#define ZS_FUZZ_CHECK(cond) \
    ((cond) ? static_cast<void>(0) : ::zs::fuzz::Fail(#cond, __FILE__, __LINE__))
