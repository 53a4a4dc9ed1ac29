// Helpers of the run tests: stand-in programs written as scripts, waiting for files and
// conditions, and a tiny unified file for the real Csound.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTimer>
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

// One shell line for a stand-in program that waits, a twentieth of a second at a time, until
// condition (a simple shell command, "[ -e 'go' ]" say) holds, and never longer than its test:
// it also stops once folder (by default the script's own folder, the test's temporary folder)
// is gone, and after kWaitMs in any case. With "false" it waits as a program that runs until it
// is ended would, without outliving the test.
inline QString StandInWait(const QString& condition = QStringLiteral("false"),
                           const QString& folder = QString()) {
    const QString where =
        folder.isEmpty() ? QStringLiteral("\"$(dirname \"$0\")\"") : "'" + folder + "'";
    return QStringLiteral(
               "n=0; while ! %1 && [ -d %2 ] && [ $n -lt %3 ]; do sleep 0.05; "
               "n=$((n+1)); done")
        .arg(condition, where)
        .arg(kWaitMs / 50);
}

// A stand-in program that records each argument on a line of its own, in brackets, and then
// its working folder, into the record file (one block per start, appended).
inline QString WriteRecorder(const QString& path, const QString& record) {
    return WriteScript(path, "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + record +
                                 "'\nprintf 'cwd=%s\\n' \"$(pwd)\" >> '" + record + "'");
}

// A stand-in Csound that runs until it is asked to end and only then makes its log (the file
// after -O), as a Csound that was still starting may.
inline QString WriteLateLogCsound(const QString& path) {
    return WriteScript(path,
                       "for a in \"$@\"; do case \"$a\" in -O*) out=\"${a#-O}\";; esac; done\n"
                       "trap 'echo late > \"$out\"; exit 0' TERM\n" +
                           StandInWait());
}

// A stand-in Csound that copies the file logSource to the file after -O (an empty logSource:
// it writes no log) and then ends as the shell command `ending` says: "exit 3", or
// "kill -SEGV $$" to die of a signal (without a core file).
inline QString WriteEndingCsound(const QString& path, const QString& logSource,
                                 const QString& ending) {
    return WriteScript(path,
                       "ulimit -c 0\n"
                       "for a in \"$@\"; do case \"$a\" in -O*) out=\"${a#-O}\";; esac; done\n" +
                           (logSource.isEmpty() ? QString() : "cp '" + logSource + "' \"$out\"\n") +
                           ending);
}

// Lines of a recorder's file once its working-folder line has been written; a record that does
// not come within kWaitMs fails the test, and what there is of it is returned.
inline QStringList WaitForRecord(const QString& record) {
    if (!WaitUntil([&] { return ReadFile(record).contains("cwd="); }))
        ADD_FAILURE() << "Gave up after " << kWaitMs / 1000 << " s waiting for a stand-in "
                      << "program's record in " << record.toStdString();
    QStringList lines = QString::fromUtf8(ReadFile(record)).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Ids of the live processes whose command line mentions the given text.
inline QList<qint64> ProcessIdsMentioning(const QString& text) {
    QList<qint64> found;
    for (const LiveProcess& p : LiveProcesses())
        if (p.commandLine.contains(text)) found << p.pid;
    return found;
}

// How many live processes mention the given text in their command line.
inline int ProcessesMentioning(const QString& text) {
    return static_cast<int>(ProcessIdsMentioning(text).size());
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

// An orchestra whose instrument 1 plays a quiet sine, and a score that plays it.
inline QByteArray SineOrc() {
    return "sr = 44100\nksmps = 32\nnchnls = 1\n0dbfs = 1\ninstr 1\na1 oscili 0.2, 440\n"
           "out a1\nendin\n";
}
inline QByteArray SineSco(double seconds) {
    return QStringLiteral("i 1 0 %1\ne\n").arg(seconds).toUtf8();
}

// Calls act once, from inside a running loop, as soon as running() holds (When, for a run:
// the timer dies with owner too).
inline void WhenRunning(QObject* owner, std::function<bool()> running, std::function<void()> act) {
    When(QStringLiteral("a run of %1").arg(owner->objectName()), std::move(running), std::move(act),
         kWaitMs, owner);
}

}  // namespace zs::test
