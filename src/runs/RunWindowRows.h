// The rows of the run windows (the compile windows and the launchers): controls named as the
// windows name them, and the program, document and flag rows they all show.
#pragma once

#include <QString>

class QComboBox;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zs {

// The labelled rows of a run window, top down: a label, its field (the label's buddy) and a
// control beside the field. Each row's controls are made in the order they are listed, the
// order Tab goes through them.
class RunWindowRows {
  public:
    // A grid of its own, whose field column takes the width left; the window places it.
    RunWindowRows();
    QGridLayout* Grid() const { return grid_; }

    void Add(QLabel* label, QWidget* field, QWidget* beside = nullptr);
    // A layout in the field column, as the next row.
    void AddUnderFields(QLayout* layout);

    // The program: Label1 with the caption, dir_Csound, and CercaCsound ("&Browse") beside it.
    void AddProgram(QWidget* window, const QString& caption, QLabel*& label, QLineEdit*& path,
                    QPushButton*& browse);
    // A document: its label with the caption and its box, named as given.
    void AddDocument(QWidget* window, const char* labelName, const QString& caption,
                     const char* boxName, QLabel*& label, QLineEdit*& box);
    // The flags: Label5 ("Flags:"), the Flags box, and the flag help button ("&Flags", named as
    // given) beside it; then the flag list's "&Add Flags" (Command2) and "&Remove Flags" (named
    // as given) buttons, which the window places.
    void AddFlags(QWidget* window, const char* helpName, const char* removeName, QLabel*& label,
                  QComboBox*& flags, QPushButton*& help, QPushButton*& add, QPushButton*& remove);

  private:
    QGridLayout* grid_;
    int rows_ = 0;
};

}  // namespace zs
