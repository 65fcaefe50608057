// A small skinned model for the kit's tests: a glTF text with its data
// inline.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <initializer_list>
#include <iterator>

namespace vexa::qt::testing {

// A glTF text with its data inline: a chain of three bones (Root at the
// origin, Arm 1 up, Hand 1 further up), a triangle at the hand weighted to
// it with the morph target "Lift" raising one corner, and the clips "Bend"
// (the arm turns 90 degrees about z over one second) and "Still" (two
// seconds at rest).
inline QByteArray ChainFixture() {
  // The binary data is gathered completely before the JSON is put together, because the buffer's
  // length and its base64 text are taken from it there.
  QByteArray data;
  QJsonArray views, accessors;
  // Appends one array to the buffer with a view and an accessor of its own, and answers the
  // accessor's index. Views and accessors grow in step, so both indices are the same number.
  auto add = [&](const QByteArray& bytes, int component, const char* type, int count, QJsonValue min = {},
                 QJsonValue max = {}) {
    while (data.size() % 4) data.append('\0');
    // The offset is read after the padding and before the bytes are appended; glTF wants accessor
    // data aligned to its component size.
    views.append(QJsonObject{{"buffer", 0}, {"byteOffset", data.size()}, {"byteLength", bytes.size()}});
    data += bytes;
    QJsonObject a{{"bufferView", views.size() - 1}, {"componentType", component}, {"count", count}, {"type", type}};
    if (!min.isUndefined()) a["min"] = min, a["max"] = max;
    accessors.append(a);
    return accessors.size() - 1;
  };
  auto floats = [](std::initializer_list<float> v) {
    return QByteArray(reinterpret_cast<const char*>(std::data(v)), int(v.size() * sizeof(float)));
  };
  const int pos = add(floats({0, 2, 0, 1, 2, 0, 0, 3, 0}), 5126, "VEC3", 3, QJsonArray{0, 2, 0}, QJsonArray{1, 3, 0});
  // Morph targets hold offsets, not positions: at full weight the third corner goes from (0, 3, 0)
  // to (0, 3.5, 0).
  const int lift =
      add(floats({0, 0, 0, 0, 0, 0, 0, 0.5f, 0}), 5126, "VEC3", 3, QJsonArray{0, 0, 0}, QJsonArray{0, 0.5, 0});
  // Four joint slots for each corner. Only the first slot has weight, and its 2 is the Hand's
  // place in the skin's joint list.
  const quint16 joints[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
  const int j = add(QByteArray(reinterpret_cast<const char*>(joints), sizeof joints), 5123, "VEC4", 3);
  const int w = add(floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), 5126, "VEC4", 3);
  // Matrices are stored by column, so the translation stands in the last row as written here. Each
  // undoes the bone's rest position: Arm is at y = 1 and gets -1, Hand at y = 2 and gets -2. A
  // change to the node translations must be matched here.
  const int ibm = add(floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,  //
                              1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1}),
                      5126, "MAT4", 3);
  // A quaternion (x, y, z, w) holds the sine and cosine of half the angle; for 90 degrees both are
  // the root of one half.
  const float s = std::sqrt(0.5f);
  const int bendTimes = add(floats({0, 1}), 5126, "SCALAR", 2, QJsonArray{0}, QJsonArray{1});
  const int bendTurns = add(floats({0, 0, 0, 1, 0, 0, s, s}), 5126, "VEC4", 2);
  const int stillTimes = add(floats({0, 2}), 5126, "SCALAR", 2, QJsonArray{0}, QJsonArray{2});
  const int stillTurns = add(floats({0, 0, 0, 1, 0, 0, 0, 1}), 5126, "VEC4", 2);
  // The single channel turns node 1, the Arm, and the Hand follows as its child. At the end of
  // "Bend" the Hand's offset (0, 1, 0) has become (-1, 0, 0), which puts it at (-1, 1, 0).
  auto clip = [](const char* name, int times, int turns) {
    return QJsonObject{{"name", name},
                       {"channels", QJsonArray{QJsonObject{
                                        {"sampler", 0}, {"target", QJsonObject{{"node", 1}, {"path", "rotation"}}}}}},
                       {"samplers", QJsonArray{QJsonObject{{"input", times}, {"output", turns}}}}};
  };
  // Nodes are referred to by their place in the list: the scene's roots 0 and 3, the children, the
  // skin's joints and the clips' target all break if nodes are reordered.
  QJsonObject gltf{
      {"asset", QJsonObject{{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", QJsonArray{QJsonObject{{"nodes", QJsonArray{0, 3}}}}},
      {"nodes",
       QJsonArray{QJsonObject{{"name", "Root"}, {"children", QJsonArray{1}}},
                  QJsonObject{{"name", "Arm"}, {"translation", QJsonArray{0, 1, 0}}, {"children", QJsonArray{2}}},
                  QJsonObject{{"name", "Hand"}, {"translation", QJsonArray{0, 1, 0}}},
                  QJsonObject{{"name", "Body0"}, {"mesh", 0}, {"skin", 0}}}},
      {"meshes",
       QJsonArray{QJsonObject{
           {"name", "Body0"},
           {"primitives",
            QJsonArray{QJsonObject{{"attributes", QJsonObject{{"POSITION", pos}, {"JOINTS_0", j}, {"WEIGHTS_0", w}}},
                                   {"targets", QJsonArray{QJsonObject{{"POSITION", lift}}}}}}},
           {"weights", QJsonArray{0}},
           {"extras", QJsonObject{{"targetNames", QJsonArray{"Lift"}}}}}}},
      {"skins", QJsonArray{QJsonObject{{"joints", QJsonArray{0, 1, 2}}, {"inverseBindMatrices", ibm}}}},
      {"animations", QJsonArray{clip("Bend", bendTimes, bendTurns), clip("Still", stillTimes, stillTurns)}},
      {"buffers", QJsonArray{QJsonObject{{"byteLength", data.size()},
                                         {"uri", QString("data:application/octet-stream;base64,") +
                                                     QString::fromLatin1(data.toBase64())}}}},
      {"bufferViews", views},
      {"accessors", accessors}};
  return QJsonDocument(gltf).toJson(QJsonDocument::Compact);
}

}  // namespace vexa::qt::testing
