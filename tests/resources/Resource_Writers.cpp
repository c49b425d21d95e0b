/*
 * Serializes each kind of resource record into a CStream field by field, in the order the section
 * readers consume them. Frame and point counts come from an optional override when it is set, so a
 * record can claim more or fewer items than it carries. Optional payloads, the background image
 * and the sound data, are preceded by a Boolean that tells the reader whether the payload follows.
 * The slot-list writer in the header calls these per record after the slot's name.
 */
#include "Resource_Writers.h"

void WriteSpriteRecord(CStream& stream, const SpriteRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteInteger(record.width);
  stream.WriteInteger(record.height);
  stream.WriteInteger(record.box.left);
  stream.WriteInteger(record.box.right);
  stream.WriteInteger(record.box.bottom);
  stream.WriteInteger(record.box.top);
  stream.WriteBoolean(record.transparent);
  stream.WriteBoolean(record.smooth);
  stream.WriteBoolean(record.preload);
  stream.WriteInteger(record.boxMode);
  stream.WriteBoolean(record.precise);
  stream.WriteInteger(record.xOrigin);
  stream.WriteInteger(record.yOrigin);
  // The override replaces only the count, and every frame is still written. A count of 3 with two
  // frames therefore leaves the reader looking for a third bitmap that is not in the stream.
  stream.WriteInteger(record.imageCount.value_or(static_cast<int32_t>(record.frames.size())));
  for (const CBitmap32& frame : record.frames) frame.WriteTo(stream);
}

void WriteBackgroundRecord(CStream& stream, const BackgroundRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteInteger(record.width);
  stream.WriteInteger(record.height);
  stream.WriteBoolean(record.transparent);
  stream.WriteBoolean(record.smooth);
  stream.WriteBoolean(record.preload);
  // The reader needs this flag to know whether bitmap data follows. When the image is empty
  // nothing is written after it, and the next record starts right away.
  stream.WriteBoolean(record.image.has_value());
  if (record.image) record.image->WriteTo(stream);
}

void WritePathRecord(CStream& stream, const PathRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteInteger(record.kind);
  stream.WriteBoolean(record.closed);
  stream.WriteInteger(record.precision);
  // As for sprites, a set pointCount is written in place of the real number of points, while every
  // point in the vector is still written.
  stream.WriteInteger(record.pointCount.value_or(static_cast<int32_t>(record.points.size())));
  // Each point takes three reals in a fixed order: x, y, then speed.
  for (const RPathPoint& p : record.points) {
    stream.WriteReal(p.x);
    stream.WriteReal(p.y);
    stream.WriteReal(p.speed);
  }
}

void WriteFontRecord(CStream& stream, const FontRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteString(record.name);
  stream.WriteInteger(record.size);
  stream.WriteBoolean(record.bold);
  stream.WriteBoolean(record.italic);
  stream.WriteInteger(record.first);
  stream.WriteInteger(record.last);
  // All 256 glyphs are written whatever first and last say, six integers each, so this loop always
  // writes 1536 integers.
  for (const RGlyph& g : record.glyphs)
    for (int32_t v : {g.x, g.y, g.width, g.height, g.advance, g.offset}) stream.WriteInteger(v);
  // The atlas dimensions are written before the compressed pixels and are not checked against the
  // atlas size.
  stream.WriteInteger(record.atlasWidth);
  stream.WriteInteger(record.atlasHeight);
  stream.WriteCompressedBlock(record.atlas);
}

void WriteSoundRecord(CStream& stream, const SoundRecord& record) {
  stream.WriteInteger(record.version);
  stream.WriteInteger(record.kind);
  stream.WriteString(record.fileType);
  stream.WriteString(record.fileName);
  // The presence flag comes before the block, so a sound without data writes no block at all. The
  // effects, volume, pan and preload fields follow in either case.
  stream.WriteBoolean(record.data.has_value());
  if (record.data) stream.WriteCompressedBlock(*record.data);
  stream.WriteInteger(record.effects);
  stream.WriteReal(record.volume);
  stream.WriteReal(record.pan);
  stream.WriteBoolean(record.preload);
}
