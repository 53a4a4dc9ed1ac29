// The rows of the run windows.
#include "runs/RunWindowRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zs {

RunWindowRows::RunWindowRows() : grid_(new QGridLayout()) {
    grid_->setColumnStretch(1, 1);
}

void RunWindowRows::Add(QLabel* label, QWidget* field, QWidget* beside) {
    grid_->addWidget(label, rows_, 0);
    grid_->addWidget(field, rows_, 1);
    if (beside) grid_->addWidget(beside, rows_, 2);
    label->setBuddy(field);
    ++rows_;
}

void RunWindowRows::AddUnderFields(QLayout* layout) {
    grid_->addLayout(layout, rows_++, 1);
}

void RunWindowRows::AddProgram(QWidget* window, const QString& caption, QLabel*& label,
                               QLineEdit*& path, QPushButton*& browse) {
    label = Named(new QLabel(caption, window), "Label1");
    path = Named(new QLineEdit(window), "dir_Csound");
    browse = Named(new QPushButton(QStringLiteral("&Browse"), window), "CercaCsound");
    Add(label, path, browse);
}

void RunWindowRows::AddDocument(QWidget* window, const char* labelName, const QString& caption,
                                const char* boxName, QLabel*& label, QLineEdit*& box) {
    label = Named(new QLabel(caption, window), labelName);
    box = Named(new QLineEdit(window), boxName);
    Add(label, box);
}

void RunWindowRows::AddFlags(QWidget* window, const char* helpName, const char* removeName,
                             QLabel*& label, QComboBox*& flags, QPushButton*& help,
                             QPushButton*& add, QPushButton*& remove) {
    label = Named(new QLabel(QStringLiteral("Flags:"), window), "Label5");
    flags = Named(new QComboBox(window), "Flags");
    help = Named(new QPushButton(QStringLiteral("&Flags"), window), helpName);
    add = Named(new QPushButton(QStringLiteral("&Add Flags"), window), "Command2");
    remove = Named(new QPushButton(QStringLiteral("&Remove Flags"), window), removeName);
    Add(label, flags, help);
}

}  // namespace zs
