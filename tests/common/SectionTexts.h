// Texts of a unified file and of its two sections, byte for byte, shared by the tests of the
// section rules and of the editor window's export and import.
#pragma once

#include <QByteArray>

namespace zs::test_texts {

// A unified file with CRLF line ends, an options section and text outside the sections.
const QByteArray kCsd =
    "; header comment\r\n"
    "<CsoundSynthesizer>\r\n"
    "<CsOptions>\r\n"
    "-odac\r\n"
    "</CsOptions>\r\n"
    "<CsInstruments>\r\n"
    "sr = 44100\r\n"
    "\r\n"
    "instr 1\r\n"
    "  a1 oscil 1000, 440, 1\r\n"
    "  out a1\r\n"
    "endin\r\n"
    "</CsInstruments>\r\n"
    "<CsScore>\r\n"
    "f1 0 4096 10 1\r\n"
    "i1 0 1\r\n"
    "</CsScore>\r\n"
    "</CsoundSynthesizer>\r\n"
    "trailing text\r\n";
const QByteArray kOrc =
    "\r\n"
    "sr = 44100\r\n"
    "\r\n"
    "instr 1\r\n"
    "  a1 oscil 1000, 440, 1\r\n"
    "  out a1\r\n"
    "endin\r\n";
const QByteArray kSco =
    "\r\n"
    "f1 0 4096 10 1\r\n"
    "i1 0 1\r\n";

}  // namespace zs::test_texts
