#pragma once
// The item pictures: one bitmap per item in the folder "Imagenes" of the
// installation's global data folder, named by the item code and ".bmp";
// "info.bmp" of the same folder stands for an item without picture. Names
// are matched without regard to case, as the folder was first kept on a
// file system that ignores it.
//
// An item code is free text: one holding "/" or ".." must not name a file
// outside the folder, so the code becomes a file name by writing every
// character that is not a letter, a digit, a blank, "-", "_" or "." (a
// leading "." too, which would hide the file) as "%" and its two
// hexadecimal digits (per UTF-8 byte). Two different codes never
// share a file, and a code of letters and digits keeps its plain name.
#include <QString>

namespace zav::ItemPictures {

inline const QString kFolderName = QStringLiteral("Imagenes");
inline const QString kNoPictureFile = QStringLiteral("info.bmp");

// The pictures folder of a global data folder.
QString Folder(const QString& globalDataFolder);
// The file name of an item's picture (no folder): the code made safe, and
// ".bmp".
QString FileName(const QString& itemCode);

// The picture an item shows: its own file when its picture name (IMAGEN) is
// set, else "info.bmp"; empty when that file is not in the folder, which
// shows nothing and tells nothing.
QString FileToShow(const QString& folder, const QString& itemCode, const QString& pictureName);

// Copies the image file to the item's picture in the folder (made when
// missing), replacing a file of the same name in whatever case. The name to
// store in IMAGEN; empty when the copy failed.
QString Store(const QString& folder, const QString& itemCode, const QString& sourceFile);

} // namespace zav::ItemPictures
