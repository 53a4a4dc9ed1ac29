// Word colouring of the editor panes: the colours of one item a pane draws, from the opcode
// table, the unified-file tags, the score words and the shared colour set. A unified file,
// an orchestra and a score each have their own rules.
#pragma once

#include <QString>
#include <cstdint>

namespace zs {

// Answers the pane's colouring callback for one item. wordCode is the item kind (1 word,
// 24577 quoted string, -32768 delimiter, any other value another item); wordValue is not
// used. Sets the background and text colours (0x00BBGGRR) and response 3 (apply both).
void HighlightWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                   int32_t& textColor, int& response);

// The same for an orchestra pane: opcodes, macros, instr/endin, quoted strings, "=" and
// "0dbfs", without the unified-file tags and score words.
void HighlightOrchestraWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                            int32_t& textColor, int& response);

// The same for a score pane: only the score words (in the tag colours) and quoted strings.
void HighlightScoreWord(int wordCode, int wordValue, const QString& wordText, int32_t& bkColor,
                        int32_t& textColor, int& response);

}  // namespace zs
