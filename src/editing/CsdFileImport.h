// A unified file's orchestra and score taken into the two panes of a project, read from the file
// a piece at a time into each pane's own document, without a copy of the whole text.
#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string_view>

#include "editing/CsdSections.h"
#include "platform/editor/LeditControl.h"
#include "platform/files/SafeFile.h"

namespace zs {

class CsdFileImport {
  public:
    enum Section { kOrchestra, kScore };

    // Reads the file as a document is opened (the same limits; a file that is not UTF-8 is
    // Windows-1252) and finds its sections' tags. A file past a limit or one that cannot be read
    // has no sections.
    DocumentRead Read(const QString& path);
    // Whether the section's two tags were found (ExtractCsdSection).
    bool Has(Section section) const { return ranges_[section].has_value(); }
    // Reads the sections found again, each into a document for its pane, without the frame an
    // export puts around it (SectionFrameOf). False when the file could not be read again or
    // the engine had no room for a section.
    bool Fill(LeditControl& orchestra, LeditControl& score);
    // Puts a filled section in place of its pane's text, with the file's encoding and the
    // section's own first line end: no undo history, the caret at the start. False, the pane
    // as it was, when the section was not filled.
    bool Show(Section section);

  private:
    DocumentStream stream_;
    DocumentRead read_;
    std::optional<CsdTagFinder::Range> ranges_[2];
    std::unique_ptr<LeditControl::DocumentLoader> loaders_[2];
    std::string_view lineEnds_[2];
};

}  // namespace zs
