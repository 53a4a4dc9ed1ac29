// What an editor window knows of the file a document was last read from or written to, so that
// a save over that file never silently destroys what another program or another running
// instance wrote there since.
#pragma once

#include <QString>
#include <optional>

#include "platform/files/FileIdentity.h"

namespace zs {

// "The file", the path, that it "has been changed by another program since ZolvaneStudio opened
// or saved it." and "Do you want to save over it?", on four lines.
QString ChangedOnDiskMessage(const QString& path);

// ChangedOnDiskMessage asked (Yes/No, exclamation, the given title): true for Yes.
bool AskToSaveOverChangedFile(const QString& path, const QString& title);

// Every state that exists is known to the program's writes: a file the program itself writes
// (an export, a Save As from another window or pane) becomes the one a state remembers when it
// is that state's file, so the next save does not take it for another program's change.
class DocumentFileState {
  public:
    DocumentFileState();
    ~DocumentFileState();
    DocumentFileState(const DocumentFileState&) = delete;
    DocumentFileState& operator=(const DocumentFileState&) = delete;

    // The document was loaded from or saved to path, whose file had this identity then.
    void Remember(const QString& path, const FileIdentity& identity);
    // The document belongs to no file it was read from or written to (a new text).
    void Forget();
    // Whether path names the remembered file: the same name, or another name of the same file
    // (symbolic links and ".." in its folders resolved).
    bool IsOwnFile(const QString& path) const;
    // Whether a save of the document to path may replace what is there. Only a save over the
    // remembered file is checked: when that file is no longer the one remembered (another
    // program wrote it, another instance saved over it), AskToSaveOverChangedFile asks and No
    // refuses. A file deleted since is written again without a question: nothing of anyone's
    // is lost. found, when given and the save may go on, receives the file the check found
    // there, or agreed to replace (nullopt: none), for the writer to look for again just
    // before it replaces it.
    bool MaySaveOver(const QString& path, const QString& title,
                     std::optional<FileIdentity>* found = nullptr) const;

  private:
    // A file the program wrote (any way) is now as written.
    static void FileWritten(const QString& resolved, const FileIdentity& written);

    QString path_;
    std::optional<FileIdentity> identity_;
};

}  // namespace zs
