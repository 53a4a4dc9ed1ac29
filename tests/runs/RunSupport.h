// Helpers of the run tests: stand-in programs written as scripts, waiting for files and
// conditions, and a tiny unified file for the real Csound.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include "TestSupport.h"

namespace zs::test {

// Writes an executable shell script.
inline QString WriteScript(const QString& path, const QString& body) {
    WriteFile(path, ("#!/bin/sh\n" + body + "\n").toUtf8());
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A stand-in program that records each argument on a line of its own, in brackets, and then
// its working folder, into the record file (one block per start, appended).
inline QString WriteRecorder(const QString& path, const QString& record) {
    return WriteScript(path, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + record +
                                 "'\nprintf 'cwd=%s\\n' \"$(pwd)\" >> '" + record + "'");
}

// Pumps events until the condition holds (a generous bound only stops a hung test).
inline bool WaitUntil(const std::function<bool()>& condition, int ms = 60000) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (condition()) return true;
        Pump(10);
    }
    return condition();
}

// Lines of a recorder's file once its working-folder line has been written.
inline QStringList WaitForRecord(const QString& record) {
    WaitUntil([&] { return ReadFile(record).contains("cwd="); });
    QStringList lines = QString::fromUtf8(ReadFile(record)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// A unified file that renders the given seconds of a quiet sine; options as given.
inline QByteArray SineCsd(const QString& options, double seconds) {
    return QStringLiteral(
               "<CsoundSynthesizer>\r\n<CsOptions>\r\n%1\r\n</CsOptions>\r\n<CsInstruments>\r\n"
               "sr = 44100\r\nksmps = 32\r\nnchnls = 1\r\n0dbfs = 1\r\ninstr 1\r\n"
               "a1 oscili 0.2, 440\r\nout a1\r\nendin\r\n</CsInstruments>\r\n<CsScore>\r\n"
               "i 1 0 %2\r\ne\r\n</CsScore>\r\n</CsoundSynthesizer>\r\n")
        .arg(options)
        .arg(seconds)
        .toUtf8();
}

}  // namespace zs::test
