// The editors' vocabulary: the opcode table, unified-file tags and score words, and the
// opcode look-up by first-character ranges.
#pragma once

#include <QString>

namespace zs {

// Record layout of opcode.txt.
inline constexpr int kOpcodeNameWidth = 50;
inline constexpr int kOpcodeDescriptionWidth = 150;
inline constexpr int kOpcodeSyntaxWidth = 230;
inline constexpr int kOpcodeRecordLength = 430;

// Reads the tag list into Module1().CsdKeywords: element 0 empty, then every item, the one that
// reaches the end of the file included. A missing file gives one empty item.
void ReadCsdKeywords(const QString& path);

// Reads the score words into Module1().ScoreKeywords: element 0 empty, then every item but the
// one whose reading reaches the end of the file; numbers are stored as their shortest text. A
// missing file (or one with a single item) leaves the list with no elements at all.
void ReadScoreKeywords(const QString& path);

// Opens the opcode table and keeps it open for FetchOpcodeRecord; fills OpcodeNames (element
// 0 empty, then each whole record's name without trailing blanks), OpcodeCount, OpcodeRecord
// (the last record) and OpcodeHelpVersion (the last record's syntax field, all 230
// characters). A missing file gives count 0 and no names.
void ReadOpcodeTable(const QString& path);
void CloseOpcodeTable();

// Reads the three tables above from the program's data folder (csd.txt, score.txt,
// opcode.txt), as the start does.
void ReadProgramDataFiles();

// Fills Module1().OpcodeLetterIndex: for each character code 0..300 the index where the names
// beginning with that character start (the start of the last run when they are not
// consecutive); 0 when no name begins with it. An empty name belongs to the run before it.
void BuildOpcodeLetterIndex();

// The look-up rule: scans the names whose first character is the word's (from the letter
// index entry of its code up to the one before the next code's entry, or to the end of the
// table when the next code has none), exact and case-sensitive. Sets OpcodeSearchFirst and
// OpcodeSearchLast; returns the index of the equal name, or 0. A word whose first character
// has no code from 0 to 300 is no opcode.
int FindOpcode(const QString& word);

// Reads record index of the open table into Module1().OpcodeRecord, fields with their padding.
// False, with OpcodeRecord unchanged, when there is no such whole record.
bool FetchOpcodeRecord(int index);

}  // namespace zs
