// Paints the program's bitmaps and icons into PNG files named by resource id, and writes the Qt resource
// list that compiles them in. Run by the build: ArtworkGenerator <output folder>.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// The skin's palette: three greys from darkest to lightest for backgrounds and panels, one blue
// accent for pressed faces and active tabs, and two near-white glyph colours for normal and
// pressed buttons.
const QColor kSkinDark(0x23, 0x28, 0x30);
const QColor kSkinMid(0x2f, 0x35, 0x3f);
const QColor kSkinLight(0x3b, 0x43, 0x4f);
const QColor kAccent(0x2f, 0x8f, 0xe6);
const QColor kGlyph(0xe8, 0xee, 0xf5);
const QColor kGlyphOn(0xff, 0xff, 0xff);

using Glyph = std::function<void(QPainter&)>;  // draws on a 20 x 20 box

// Round caps and joins keep short strokes soft when glyphs are scaled up on larger buttons.
QPen glyphPen(const QColor& color, qreal width = 1.6) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills a disc in the current pen colour; save and restore give the caller back its pen and brush.
void dot(QPainter& p, QPointF at, qreal r = 1.7) {
  p.save();
  p.setBrush(p.pen().color());
  p.setPen(Qt::NoPen);
  p.drawEllipse(at, r, r);
  p.restore();
}

// A tool button: rounded face, pressed ("on") faces are accent-filled and sunken.
QImage buttonFace(QSize size, bool on, const Glyph& glyph) {
  // The background colour fills the outer pixel that the face's 1-pixel inset leaves uncovered.
  QImage image(size, QImage::Format_RGB32);
  image.fill(kSkinMid);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF face = QRectF(image.rect()).adjusted(1, 1, -1, -1);
  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  if (on) {
    fill.setColorAt(0, kAccent.darker(135));
    fill.setColorAt(1, kAccent);
  } else {
    fill.setColorAt(0, kSkinLight.lighter(125));
    fill.setColorAt(1, kSkinLight.darker(110));
  }
  p.setBrush(fill);
  p.setPen(QPen(on ? kAccent.lighter(130) : QColor(0x55, 0x5f, 0x6d), 1));
  p.drawRoundedRect(face, 5, 5);
  // The glyph's 20 x 20 box is scaled to the shorter side less 8 pixels of margin: 28 x 28 gives
  // 1.0, 34 x 34 gives 1.3, and 48 x 36 gives 1.4.
  const qreal scale = (qMin(size.width(), size.height()) - 8) / 20.0;
  // Centres the scaled box; for 48 x 36 at scale 1.4 the offset is (10, 4). An on face moves it
  // half a pixel down and right so it looks pressed.
  p.translate((size.width() - 20 * scale) / 2 + (on ? 0.5 : 0),
              (size.height() - 20 * scale) / 2 + (on ? 0.5 : 0));
  p.scale(scale, scale);
  p.setPen(glyphPen(on ? kGlyphOn : kGlyph));
  // Glyphs draw outlines by default; those that fill a shape set their own brush.
  p.setBrush(Qt::NoBrush);
  glyph(p);
  return image;
}

void textGlyph(QPainter& p, const QString& text, const QColor& color) {
  QFont font("DejaVu Sans", 11, QFont::Bold);
  // The pixel size replaces the point size given above, so the letter size does not depend on the
  // offscreen screen's resolution.
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(color);
  p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, text);
}

// Tool glyphs by normal bitmap id.
std::map<int, Glyph> toolGlyphs() {
  // Every normal id in kDialogButtons and kToolButtons needs an entry here, because main looks
  // glyphs up with at(), which throws on a missing id.
  std::map<int, Glyph> g;
  g[150] = [](QPainter& p) {  // camera
    p.drawRoundedRect(QRectF(2, 6, 16, 11), 2, 2);
    p.drawRect(QRectF(6, 3.5, 6, 2.5));
    p.drawEllipse(QPointF(10, 11.5), 3.3, 3.3);
  };
  g[151] = [](QPainter& p) {  // video
    p.drawRoundedRect(QRectF(1.5, 5, 11.5, 10), 2, 2);
    p.drawPolygon(QPolygonF({QPointF(13, 10), QPointF(18.5, 6), QPointF(18.5, 14)}));
    dot(p, {5, 8.5}, 1.3);
  };
  g[152] = [](QPainter& p) {  // time-lapse clock
    p.drawEllipse(QPointF(10, 10.5), 7.5, 7.5);
    p.drawLine(QPointF(10, 10.5), QPointF(10, 5.5));
    p.drawLine(QPointF(10, 10.5), QPointF(13.5, 12.5));
    p.drawLine(QPointF(7, 1.5), QPointF(13, 1.5));
  };
  g[153] = [](QPainter& p) {  // save
    p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
    p.drawRect(QRectF(6, 2.5, 8, 5));
    p.drawRect(QRectF(5.5, 11, 9, 6.5));
  };
  g[154] = [](QPainter& p) {  // e-mail
    p.drawRoundedRect(QRectF(2, 4.5, 16, 11), 1.5, 1.5);
    p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(10, 11.5), QPointF(17.5, 5.5)}));
  };
  g[155] = [](QPainter& p) {  // preview (eye)
    QPainterPath eye;
    eye.moveTo(2, 10);
    eye.quadTo(10, 2, 18, 10);
    eye.quadTo(10, 18, 2, 10);
    p.drawPath(eye);
    p.drawEllipse(QPointF(10, 10), 2.6, 2.6);
  };
  g[156] = [](QPainter& p) {  // settings (sliders)
    for (int i = 0; i < 3; ++i) {
      const qreal y = 4 + i * 6;
      p.drawLine(QPointF(2, y), QPointF(18, y));
      dot(p, {qreal(5 + i * 5), y}, 2.2);
    }
  };
  g[287] = [](QPainter& p) {  // horizontal mirror
    p.drawLine(QPointF(10, 2), QPointF(10, 18));
    p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(2, 15), QPointF(8, 15)}));
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({QPointF(12, 5), QPointF(18, 15), QPointF(12, 15)}));
    p.restore();
  };
  g[289] = [](QPainter& p) {  // vertical mirror
    p.drawLine(QPointF(2, 10), QPointF(18, 10));
    p.drawPolygon(QPolygonF({QPointF(5, 8), QPointF(15, 2), QPointF(15, 8)}));
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({QPointF(5, 12), QPointF(15, 18), QPointF(15, 12)}));
    p.restore();
  };
  g[291] = [](QPainter& p) {  // negative
    p.drawEllipse(QPointF(10, 10), 8, 8);
    QPainterPath half;
    half.moveTo(10, 2);
    // Starting at the top and sweeping -180 degrees clockwise covers the right half, which is then
    // filled.
    half.arcTo(QRectF(2, 2, 16, 16), 90, -180);
    half.closeSubpath();
    p.save();
    p.setBrush(p.pen().color());
    p.drawPath(half);
    p.restore();
  };
  g[293] = [](QPainter& p) {  // black and white
    p.drawRect(QRectF(2.5, 2.5, 15, 15));
    p.save();
    p.setBrush(p.pen().color());
    p.drawRect(QRectF(2.5, 2.5, 7.5, 7.5));
    p.drawRect(QRectF(10, 10, 7.5, 7.5));
    p.restore();
  };
  // The colour channel letters keep their own colours on both the normal and the pressed face.
  g[295] = [](QPainter& p) { textGlyph(p, "R", QColor(0xff, 0x6b, 0x6b)); };
  g[283] = [](QPainter& p) { textGlyph(p, "G", QColor(0x6b, 0xe0, 0x7a)); };
  g[301] = [](QPainter& p) { textGlyph(p, "B", QColor(0x7a, 0xb4, 0xff)); };
  g[285] = [](QPainter& p) {  // line
    p.drawLine(QPointF(3, 17), QPointF(17, 3));
    dot(p, {3, 17});
    dot(p, {17, 3});
  };
  g[305] = [](QPainter& p) {  // continuous line
    const QPolygonF chain({QPointF(2, 16), QPointF(7, 6), QPointF(12, 14), QPointF(18, 4)});
    p.drawPolyline(chain);
    for (QPointF v : chain) dot(p, v, 1.5);
  };
  g[307] = [](QPainter& p) {  // point to line
    p.drawLine(QPointF(2, 17), QPointF(18, 17));
    p.save();
    p.setPen(QPen(p.pen().color(), 1.2, Qt::DashLine));
    p.drawLine(QPointF(10, 4), QPointF(10, 17));
    p.restore();
    dot(p, {10, 4}, 2);
  };
  g[309] = [](QPainter& p) {  // polygon
    p.drawPolygon(
        QPolygonF({QPointF(3, 8), QPointF(10, 2.5), QPointF(17.5, 7), QPointF(15, 17), QPointF(5, 16)}));
  };
  g[311] = [](QPainter& p) {  // radius circle
    p.drawEllipse(QPointF(10, 10), 8, 8);
    p.drawLine(QPointF(10, 10), QPointF(17.5, 7));
    dot(p, {10, 10});
  };
  g[313] = [](QPainter& p) {  // diameter circle
    p.drawEllipse(QPointF(10, 10), 8, 8);
    p.drawLine(QPointF(3, 13), QPointF(17, 7));
  };
  g[315] = [](QPainter& p) {  // three-point circle
    p.drawEllipse(QPointF(10, 10), 8, 8);
    for (QPointF v : {QPointF(2.3, 12), QPointF(13, 2.6), QPointF(15, 16.2)}) dot(p, v, 1.9);
  };
  g[317] = [](QPainter& p) {  // three-point arc
    // Arc angles are in sixteenths of a degree, so 180 * 16 is the upper half, drawn
    // counter-clockwise from three o'clock.
    p.drawArc(QRectF(2, 4, 16, 16), 0, 180 * 16);
    for (QPointF v : {QPointF(2, 12), QPointF(10, 4), QPointF(18, 12)}) dot(p, v, 1.9);
  };
  g[319] = [](QPainter& p) {  // three-point angle
    p.drawPolyline(QPolygonF({QPointF(17, 3), QPointF(3, 17), QPointF(18, 17)}));
    // A 45-degree arc of radius 7 around the vertex at (3, 17) marks the angle.
    p.drawArc(QRectF(-4, 10, 14, 14), 0, 45 * 16);
  };
  g[321] = [](QPainter& p) {  // four-point angle
    p.drawLine(QPointF(2, 15), QPointF(18, 17));
    p.drawLine(QPointF(3, 18), QPointF(15, 2));
    for (QPointF v : {QPointF(2, 15), QPointF(18, 17), QPointF(15, 2)}) dot(p, v, 1.5);
  };
  g[323] = [](QPainter& p) {  // calibration (ruler)
    p.drawRect(QRectF(1.5, 7, 17, 7));
    // Five ticks 3 apart from x 4 to x 16; even ticks reach down to y 11, odd ones to y 9.5.
    for (int i = 0; i <= 4; ++i) p.drawLine(QPointF(4 + i * 3, 7), QPointF(4 + i * 3, i % 2 ? 9.5 : 11));
    p.drawLine(QPointF(1.5, 3), QPointF(18.5, 3));
    p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 4.5));
    p.drawLine(QPointF(18.5, 1.5), QPointF(18.5, 4.5));
  };
  g[325] = [](QPainter& p) {  // shape editing menu
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(3, 5 + i * 5), QPointF(12, 5 + i * 5));
    p.drawPolyline(QPolygonF({QPointF(13, 11), QPointF(16, 14), QPointF(19, 11)}));
  };
  // The photo measure dialog's tool bar.
  g[262] = [](QPainter& p) {  // open
    p.drawPolygon(QPolygonF(
        {QPointF(2, 5), QPointF(8, 5), QPointF(10, 7), QPointF(18, 7), QPointF(18, 16), QPointF(2, 16)}));
  };
  // The dialog's save button copies the main window's save glyph.
  g[214] = g[153];            // save
  g[227] = [](QPainter& p) {  // paint: a pencil
    p.drawPolygon(
        QPolygonF({QPointF(4, 16), QPointF(5, 12), QPointF(14, 3), QPointF(17, 6), QPointF(8, 15)}));
    p.drawLine(QPointF(12, 5), QPointF(15, 8));
  };
  g[224] = [](QPainter& p) {  // measure: a circle with its radius
    p.drawEllipse(QPointF(9, 11), 7, 7);
    p.drawLine(QPointF(9, 11), QPointF(16, 11));
    p.drawLine(QPointF(12, 2), QPointF(19, 2));
  };
  g[220] = [](QPainter& p) {  // pen settings: pen over a line
    p.drawLine(QPointF(2, 17), QPointF(18, 17));
    p.drawLine(QPointF(5, 13), QPointF(15, 3));
    p.drawLine(QPointF(5, 13), QPointF(4, 15));
  };
  // Unlike R, G and B, the T takes the pen colour, so it brightens on the pressed face.
  g[231] = [](QPainter& p) { textGlyph(p, "T", p.pen().color()); };
  g[232] = [](QPainter& p) {  // undo
    // Starts at the top and sweeps 200 degrees clockwise, with the arrow head at the start; redo
    // mirrors it with a positive sweep.
    p.drawArc(QRectF(4, 5, 13, 11), 90 * 16, -200 * 16);
    p.drawPolyline(QPolygonF({QPointF(7, 2), QPointF(4, 5.5), QPointF(8, 8)}));
  };
  g[270] = [](QPainter& p) {  // redo
    p.drawArc(QRectF(3, 5, 13, 11), 90 * 16, 200 * 16);
    p.drawPolyline(QPolygonF({QPointF(13, 2), QPointF(16, 5.5), QPointF(12, 8)}));
  };
  g[274] = g[323];  // calibration
  // The video player.
  g[198] = [](QPainter& p) {  // play
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(16, 10), QPointF(6, 17)}));
    p.restore();
  };
  g[200] = [](QPainter& p) { p.drawRect(QRectF(5, 5, 10, 10)); };  // stop
  g[202] = [](QPainter& p) {                                       // pause
    p.drawLine(QPointF(7, 4), QPointF(7, 16));
    p.drawLine(QPointF(13, 4), QPointF(13, 16));
  };
  g[204] = [](QPainter& p) {  // first
    p.drawLine(QPointF(4, 4), QPointF(4, 16));
    p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(7, 10), QPointF(16, 16)}));
  };
  g[206] = [](QPainter& p) {  // backward
    p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(3, 10), QPointF(10, 16)}));
    p.drawPolygon(QPolygonF({QPointF(17, 4), QPointF(10, 10), QPointF(17, 16)}));
  };
  g[208] = [](QPainter& p) {  // forward
    p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(10, 10), QPointF(3, 16)}));
    p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(17, 10), QPointF(10, 16)}));
  };
  g[210] = [](QPainter& p) {  // last
    p.drawLine(QPointF(16, 4), QPointF(16, 16));
    p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(13, 10), QPointF(4, 16)}));
  };
  return g;
}

// The other dialogs' buttons: normal (or up) id, on (or down) id, size.
struct ButtonArt {
  // The on face is painted with the normal id's glyph; the on id only names the output file.
  int normal;
  int on;
  QSize size;
};
const ButtonArt kDialogButtons[] = {
    {262, 261, {48, 36}}, {214, 215, {48, 36}}, {227, 226, {48, 36}}, {224, 225, {48, 36}},
    {220, 221, {48, 36}}, {231, 230, {48, 36}}, {232, 233, {48, 36}}, {270, 269, {48, 36}},
    {274, 273, {42, 36}}, {198, 197, {39, 39}}, {200, 199, {32, 31}}, {202, 201, {23, 23}},
    {204, 203, {32, 31}}, {206, 205, {28, 23}}, {208, 207, {28, 23}}, {210, 209, {32, 31}}};

// Normal and pressed picture ids of every tool button of the main window.
const std::pair<int, int> kToolButtons[] = {
    {155, 355}, {150, 350}, {151, 351}, {152, 352}, {156, 356}, {153, 353}, {154, 354},
    {287, 286}, {289, 288}, {291, 290}, {293, 292}, {295, 294}, {283, 282}, {301, 300},
    {285, 284}, {305, 304}, {307, 306}, {309, 308}, {311, 310}, {313, 312}, {315, 314},
    {317, 316}, {319, 318}, {321, 320}, {323, 322}, {325, 324}};

// Callers pass half-pixel coordinates so that the 1-pixel dark outline falls on whole pixels and
// stays sharp.
void panel(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, qreal radius = 6) {
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setBrush(fill);
  p.setPen(QPen(QColor(0x15, 0x18, 0x1d), 1));
  p.drawRoundedRect(r, radius, radius);
}

// The main window's background: tool strip on top, file list panel left, preview frame right.
QImage skin() {
  // 866 x 576 is the window's full background, and the panels below are placed in its pixel
  // coordinates.
  QImage image(866, 576, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, 576);
  back.setColorAt(0, kSkinMid);
  back.setColorAt(1, kSkinDark);
  p.fillRect(image.rect(), back);
  panel(p, QRectF(4.5, 2.5, 196, 38), kSkinLight, kSkinMid);    // capture and file buttons
  panel(p, QRectF(206.5, 2.5, 655, 38), kSkinLight, kSkinMid);  // effects, tools, fields
  panel(p, QRectF(4.5, 43.5, 186, 528), kSkinMid, kSkinDark);   // file list
  // The preview frame is one flat near-black colour, since both gradient stops are equal.
  panel(p, QRectF(200.5, 48.5, 648, 488), QColor(0x12, 0x14, 0x18), QColor(0x12, 0x14, 0x18), 3);
  p.setPen(QPen(QColor(0x4a, 0x53, 0x60), 1));
  // Separators between groups of controls in the top strip.
  for (qreal x : {421.5, 718.5, 826.5}) p.drawLine(QPointF(x, 8), QPointF(x, 35));
  panel(p, QRectF(200.5, 536.5, 648, 22), kSkinMid, kSkinDark, 3);  // status strip
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(QColor(0x9a, 0xa6, 0xb5));
  // Left of where the recording seconds show (from x 663), so that they hide none of it.
  p.drawText(QRectF(440, 537, 215, 22), Qt::AlignRight | Qt::AlignVCenter, "Lumoscope");
  return image;
}

// The file list's tab strip and panel: pictures (147) or videos (146) raised.
QImage listPanel(bool pictures) {
  QImage image(182, 520, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), kSkinDark);
  // The two tab rectangles are fixed whichever tab is active; only the accent colour and bold type
  // mark the raised one.
  const QRectF pictureTab(3.5, 3.5, 50, 31), videoTab(63.5, 4.5, 51, 29);
  for (const auto& [tab, active, label] :
       {std::tuple{pictureTab, pictures, "Pictures"}, std::tuple{videoTab, !pictures, "Videos"}}) {
    panel(p, tab, active ? kAccent : kSkinLight, active ? kAccent.darker(130) : kSkinMid, 4);
    QFont font("DejaVu Sans");
    font.setPixelSize(10);
    font.setBold(active);
    p.setFont(font);
    p.setPen(kGlyph);
    p.drawText(tab, Qt::AlignCenter, label);
  }
  panel(p, QRectF(0.5, 43.5, 181, 476), QColor(0x1b, 0x1f, 0x25), QColor(0x1b, 0x1f, 0x25), 3);
  return image;
}

// The media list's background behind the thumbnails: pictures (144) or videos (148), with empty slots where
// the twelve cells of the 162 x 480 client area fall.
QImage listBackground(bool pictures) {
  QImage image(179, 520, QImage::Format_RGB32);
  image.fill(QColor(0x1b, 0x1f, 0x25));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor slot = pictures ? QColor(0x24, 0x2b, 0x35) : QColor(0x2b, 0x26, 0x33);
  for (int i = 0; i < 12; ++i) {
    // Two columns and six rows on an 80-pixel pitch. Cell 5 is column 1, row 2, at (85, 164). The
    // last row starts at y 404 and ends at 477, inside the 480-pixel client area.
    const QRectF cell(80 * (i % 2) + 5, 80 * (i / 2) + 4, 73, 73);
    p.setPen(slot.lighter(130));
    p.setBrush(slot);
    p.drawRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  }
  return image;
}

QImage strip(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(kSkinDark);
  QPainter p(&image);
  p.setPen(QColor(0x3a, 0x42, 0x4d));
  // Shrinking by one pixel keeps the right and bottom edges of the 1-pixel outline inside the
  // image.
  p.drawRect(image.rect().adjusted(0, 0, -1, -1));
  return image;
}

// The program's icon on a 32 x 32 grid, scaled to the painter's device.
void paintAppIcon(QPainter& p, qreal size) {
  p.setRenderHint(QPainter::Antialiasing);
  // Everything below is drawn on the 32 x 32 grid; size 64 scales it by 2 and the 256 SVG by 8.
  p.scale(size / 32.0, size / 32.0);
  panel(p, QRectF(1, 1, 30, 30), kAccent.lighter(115), kAccent.darker(140), 7);
  p.setPen(QPen(Qt::white, 2.2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(14, 14), 8, 8);
  p.drawLine(QPointF(20, 20), QPointF(27, 27));
  p.setPen(QPen(Qt::white, 1.2));
  // Ruler ticks inside the lens at x 9, 11.5, 14, 16.5 and 19; even ticks rise to y 11, odd ones
  // to y 12.5.
  for (int i = 0; i < 5; ++i) p.drawLine(QPointF(9 + i * 2.5, 14), QPointF(9 + i * 2.5, i % 2 ? 12.5 : 11));
}

QImage appIcon(int size) {
  // ARGB with a transparent fill, so whatever lies behind shows at the rounded corners.
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintAppIcon(p, size);
  return image;
}

// The same icon as scalable vector graphics, for the desktop's icon theme.
bool writeAppIconSvg(const QString& path) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize({256, 256});
  svg.setViewBox(QRect(0, 0, 256, 256));
  svg.setTitle("Lumoscope");
  QPainter p;
  if (!p.begin(&svg)) return false;
  paintAppIcon(p, 256);
  // end() finishes the file, and its result is the function's success.
  return p.end();
}

// A dialog background: a tool strip over a dark panel.
QImage dialogSkin(QSize size, int stripHeight) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient back(0, 0, 0, size.height());
  back.setColorAt(0, kSkinMid);
  back.setColorAt(1, kSkinDark);
  p.fillRect(image.rect(), back);
  // A strip height of 0, as for bitmap 196, draws no strip.
  if (stripHeight > 0) panel(p, QRectF(1.5, 0.5, size.width() - 3, stripHeight), kSkinLight, kSkinMid, 4);
  return image;
}

QImage crossCursor() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // Each arm is drawn twice, a wide translucent black line under a thin white one, so the cursor
  // shows on light and dark pictures alike. The gap from 12 to 20 leaves the centre open.
  for (const auto& [colour, width] :
       {std::pair{QColor(0, 0, 0, 160), 3.0}, std::pair{QColor(Qt::white), 1.0}}) {
    p.setPen(QPen(colour, width));
    p.drawLine(QPointF(16, 2), QPointF(16, 12));
    p.drawLine(QPointF(16, 20), QPointF(16, 30));
    p.drawLine(QPointF(2, 16), QPointF(12, 16));
    p.drawLine(QPointF(20, 16), QPointF(30, 16));
  }
  return image;
}

// A 16-bit mono WAV file of 22050 samples per second.
QByteArray wav(const std::vector<double>& samples) {
  const auto le = [](QByteArray& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
  };
  QByteArray out("RIFF");
  // The RIFF size counts everything after its own field: 36 header bytes plus the data. For
  // example, 3968 samples give 36 + 7936 = 7972.
  le(out, uint32_t(36 + samples.size() * 2), 4);
  out += "WAVEfmt ";
  // The fmt chunk: 16 bytes, format 1 (PCM), 1 channel, 22050 samples per second, 44100 bytes per
  // second (22050 x 2), block align 2 and 16 bits. readWav in the player requires tag 1 and 16
  // bits.
  le(out, 16, 4), le(out, 1, 2), le(out, 1, 2), le(out, 22050, 4), le(out, 44100, 4), le(out, 2, 2),
      le(out, 16, 2);
  out += "data";
  le(out, uint32_t(samples.size() * 2), 4);
  // Each sample is clamped to [-1, 1] and scaled by 30000, just under the 16-bit limit. The two
  // low bytes of the cast give two's complement, so -0.5 becomes -15000, written as 68 C5.
  for (double s : samples) le(out, uint32_t(int16_t(std::clamp(s, -1.0, 1.0) * 30000)), 2);
  return out;
}

// Beeps of the given pitches, one after another, with soft edges.
std::vector<double> beeps(std::initializer_list<double> pitches, double seconds) {
  std::vector<double> samples;
  // 0.09 s gives int(1984.5) = 1984 samples per pitch.
  const int length = int(22050 * seconds);
  for (double pitch : pitches) {
    for (int i = 0; i < length; ++i) {
      // The envelope rises over the first 200 samples and falls over the last 400, so each tone
      // starts and stops without a click.
      const double envelope = std::min({1.0, i / 200.0, (length - i) / 400.0});
      samples.push_back(0.5 * envelope * std::sin(2 * M_PI * pitch * i / 22050));
    }
  }
  return samples;
}

// A camera shutter: two short clicks of decaying noise.
std::vector<double> shutter() {
  // 4410 samples, a fifth of a second of silence into which the clicks are added.
  std::vector<double> samples(22050 / 5, 0.0);
  // A fixed seed makes the noise, and so the file, the same on every build.
  uint32_t noise = 12345;
  // Two clicks of 900 samples each, the second starting 2200 samples (about 0.1 s) after the
  // first.
  for (int start : {0, 2200}) {
    for (int i = 0; i < 900; ++i) {
      noise = noise * 1664525 + 1013904223;
      // The generator's top 16 bits are mapped to [-1, 1) and fade as exp(-i / 180) from an
      // amplitude of 0.8.
      samples[start + i] += (double(noise >> 16) / 32768.0 - 1) * std::exp(-i / 180.0) * 0.8;
    }
  }
  return samples;
}

// The small mark of the shape editing menu's items.
QImage menuIcon() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kAccent.darker(120), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 13), QPointF(13, 3));
  p.setBrush(kAccent);
  p.drawEllipse(QPointF(3, 13), 1.8, 1.8);
  p.drawEllipse(QPointF(13, 3), 1.8, 1.8);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application starts, so painting needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Exit code 2 means the output folder argument is missing; every failed write below returns 1.
  if (argc < 2) return 2;
  const QDir out(argv[1]);
  // The desktop icons go to their own folder and are not listed in the resource file.
  QDir().mkpath(out.path() + "/desktop");
  // An ordered map, so the resource list comes out sorted by name on every run.
  std::map<QString, QImage> files;
  files["bitmaps/140.png"] = skin();
  files["bitmaps/146.png"] = listPanel(false);
  files["bitmaps/147.png"] = listPanel(true);
  files["bitmaps/243.png"] = strip({76, 18});
  files["bitmaps/149.png"] = strip({150, 24});
  files["icons/128.png"] = appIcon(64);
  files["icons/249.png"] = menuIcon();
  // The desktop's icon theme gets the window icon at its standard sizes (installed, not compiled in).
  for (int size : {48, 128, 256}) {
    if (!appIcon(size).save(out.filePath(QString("desktop/%1.png").arg(size)))) return 1;
  }
  if (!writeAppIconSvg(out.filePath("desktop/scalable.svg"))) return 1;
  const auto glyphs = toolGlyphs();
  for (const ButtonArt& art : kDialogButtons) {
    files["bitmaps/" + QString::number(art.normal) + ".png"] =
        buttonFace(art.size, false, glyphs.at(art.normal));
    files["bitmaps/" + QString::number(art.on) + ".png"] = buttonFace(art.size, true, glyphs.at(art.normal));
  }
  files["bitmaps/213.png"] = dialogSkin({652, 558}, 38);
  files["bitmaps/281.png"] = dialogSkin({732, 558}, 38);
  files["bitmaps/196.png"] = dialogSkin({594, 478}, 0);
  files["bitmaps/236.png"] = strip({50, 18});
  files["bitmaps/144.png"] = listBackground(true);
  files["bitmaps/148.png"] = listBackground(false);
  files["cursors/279.png"] = crossCursor();
  for (const auto& [normal, on] : kToolButtons) {
    // Ids 150 to 156 are the larger capture and file buttons at 34 x 34; every other tool button
    // is 28 x 28.
    const bool fileButton = normal >= 150 && normal <= 156;
    const QSize size = fileButton ? QSize(34, 34) : QSize(28, 28);
    files["bitmaps/" + QString::number(normal) + ".png"] = buttonFace(size, false, glyphs.at(normal));
    files["bitmaps/" + QString::number(on) + ".png"] = buttonFace(size, true, glyphs.at(normal));
  }

  // Rising beeps for 180, the shutter for 181 and falling beeps for 182, matching the ids passed
  // to playSound.
  const std::map<QString, QByteArray> sounds{{"sounds/180.wav", wav(beeps({660, 880}, 0.09))},
                                             {"sounds/181.wav", wav(shutter())},
                                             {"sounds/182.wav", wav(beeps({880, 660}, 0.09))}};

  QFile qrc(out.filePath("artwork.qrc"));
  if (!qrc.open(QIODevice::WriteOnly)) return 1;
  // Declared after qrc, so it is destroyed, and flushes, before the file closes.
  QTextStream list(&qrc);
  // The /res prefix plus each name gives the paths the program opens, such as
  // ":/res/bitmaps/140.png" and ":/res/sounds/180.wav".
  list << "<RCC>\n  <qresource prefix=\"/res\">\n";
  for (const auto& [name, image] : files) {
    // Creates the bitmaps, icons, cursors or sounds folder as needed before saving.
    QDir().mkpath(QFileInfo(out.filePath(name)).path());
    if (!image.save(out.filePath(name))) return 1;
    list << "    <file>" << name << "</file>\n";
  }
  for (const auto& [name, bytes] : sounds) {
    QDir().mkpath(QFileInfo(out.filePath(name)).path());
    QFile file(out.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return 1;
    list << "    <file>" << name << "</file>\n";
  }
  list << "  </qresource>\n</RCC>\n";
  return 0;
}
