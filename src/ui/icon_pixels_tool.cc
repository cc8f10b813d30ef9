// Build step: decodes the icon's images and writes each one's pixels as a
// QImage in Format_ARGB32_Premultiplied holds them (one native-endian
// 0xAARRGGBB word a pixel, colour premultiplied by alpha, rows without
// padding), in <out dir>/<side>, so the program can hand Qt its icon at
// start-up without decoding or converting an image: premultiplied is the form
// a pixmap keeps.
//   quorvane_icon_pixels <out dir> <square image>...
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <out dir> <square image>...\n", argv[0]);
    return 2;
  }
  const QString out_dir = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const QImage image = QImage(QString::fromLocal8Bit(argv[i]))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() != image.height()) {
      std::fprintf(stderr, "%s: not a square image\n", argv[i]);
      return 1;
    }
    QFile out(QStringLiteral("%1/%2").arg(out_dir).arg(image.width()));
    const qint64 bytes = image.sizeInBytes();
    if (image.bytesPerLine() != image.width() * 4 || !out.open(QIODevice::WriteOnly) ||
        out.write(reinterpret_cast<const char*>(image.constBits()), bytes) != bytes) {
      std::fprintf(stderr, "%s: cannot write its pixels\n", argv[i]);
      return 1;
    }
  }
  return 0;
}
