// What an editor window knows of the file a document was last read from or written to, so that
// a save over that file never silently destroys what another program or another running
// instance wrote there since.
#pragma once

#include <QString>
#include <optional>

#include "platform/FileIdentity.h"

namespace zs {

// "The file", the path, that it "has been changed by another program since ZolvaneStudio opened
// or saved it." and "Do you want to save over it?", on four lines.
QString ChangedOnDiskMessage(const QString& path);

class DocumentFileState {
  public:
    // The document was loaded from or saved to path, whose file had this identity then.
    void Remember(const QString& path, const FileIdentity& identity);
    // The document belongs to no file it was read from or written to (a new text).
    void Forget();
    // Whether a save of the document to path may replace what is there. Only a save over the
    // remembered file is checked: when that file is no longer the one remembered (another
    // program wrote it, another instance saved over it), ChangedOnDiskMessage asks (Yes/No,
    // exclamation, the given title) and No refuses. A file deleted since is written again
    // without a question: nothing of anyone's is lost.
    bool MaySaveOver(const QString& path, const QString& title) const;

  private:
    QString path_;
    std::optional<FileIdentity> identity_;
};

}  // namespace zs
