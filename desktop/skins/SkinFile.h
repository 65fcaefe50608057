// Skin files: "Skins\<name>.skn" in the data folder, a CP-1252 text of
// "Key=value" lines ended by CR LF that names the pictures of the main,
// console, scene and chat windows and the places of their controls.
//
// A key (its "=" included) is found at its first occurrence anywhere in the
// text, without regard to case; its value runs from after the key up to the
// next CR LF, unchanged. A key with no CR LF after it, or a number value that
// does not convert, is a defective entry: the readers throw SkinEntryError.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class SkinEntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The main window size the skins' button places are given for.
inline constexpr double kSkinDesignWidth = 800;
inline constexpr double kSkinDesignHeight = 630;

class SkinFile {
 public:
  explicit SkinFile(QString text = {}) : text_(std::move(text)) {}
  const QString& Text() const { return text_; }

  // The value as it stands; nullopt when the key is absent.
  std::optional<QString> Value(const QString& key) const;
  // A whole number of 16 bits, halves rounded to even ("10.5" is 10).
  std::optional<short> Whole(const QString& key) const;
  // A decimal number, kept with its fraction.
  std::optional<float> Number(const QString& key) const;
  // A whole number in pixels of an 800 x 630 main window, scaled to a window
  // of `windowPixels` along the same direction (`designPixels` 800 for X and
  // widths, 630 for Y and heights).
  std::optional<float> Scaled(const QString& key, double windowPixels, double designPixels) const;
  // "ForceDetachWindow=True", any case.
  bool ForceDetachWindow() const;

 private:
  QString text_;
};

// "Skins\" under the data folder.
QString SkinFolder();
// The path of a picture entry's file (the value is relative to the folder).
QString SkinPicturePath(const QString& value);
// The path of the skin file for the skin's name.
QString SkinFilePath(const QString& name);
// The files of the skin folder matching "*.skn*" in the folder's own order
// (by name); full paths.
QStringList SkinFolderFiles();
