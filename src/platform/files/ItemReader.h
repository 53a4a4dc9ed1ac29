// Sequential reader of comma and line-end separated items from a Windows-1252 text file.
#pragma once

#include <QByteArray>
#include <QString>

namespace zs {

// One item of an item list.
struct TextItem {
    QString text;
    bool quoted = false;  // the item stood in double quotes (never read as a number)
};

// Reads items one after the other, as the classic sequential input of a text file does:
//  - items are separated by commas and by line ends (CR, LF and CRLF each count as one);
//  - an item in double quotes loses its quotes and may hold commas and line ends; anything
//    between the closing quote and the next separator is dropped;
//  - blanks around an unquoted item are dropped; an empty field is an empty item.
// The separator after an item is taken together with the item, so AtEnd() turns true when the
// item just read was followed by nothing but its separator: a file "a<CR><LF>b<CR><LF>" gives
// a, then b with AtEnd() true; one more empty line gives a further, empty item.
class ItemReader {
  public:
    ItemReader() = default;
    // Reads the whole file; false (and no items) when it cannot be read.
    bool Open(const QString& path);
    // Reads from bytes in memory.
    void SetBytes(const QByteArray& bytes);
    void Close();

    // True once everything has been read (also for an empty or unopened source).
    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // The next item; at the end, an empty item.
    TextItem Read();
    // The next item read as a general value: an unquoted item that reads as a number gives the
    // number's shortest decimal text ("01" gives "1", "2.50" gives "2.5"); any other item its
    // text.
    QString ReadValue();

  private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

// The shortest decimal text of the number an unquoted item spells (optional sign, digits with
// at most one '.', optional exponent), or the item unchanged when it is no number.
QString ItemValueText(const QString& item);

}  // namespace zs
