// The script as text for people ("--triggers"): teams and their relations, players, zones
// and every trigger with its conditions and actions. Never parsed back. Names and texts of the
// mission file are shown escaped, as the terminal gets them.
#include <algorithm>

#include "resource/text_format.h"
#include "resource/util.h"
#include "script/mission_script.h"

namespace game {

namespace {

// String types are tried first, and the fixed-size types are decoded only when the payload has
// exactly the expected length. Whatever matches no case falls through to the placeholder at the
// end, so a bool with a 4-byte payload prints its type number and "4 bytes" instead of a misread
// value.
std::string PropertyText(const qs::Esh& props, const qs::EshProp& prop) {
  std::string text;
  if (qs::EshTypeIsString(prop.type) && props.GetString(prop.name, &text)) return "\"" + qs::Visible(text) + "\"";
  const std::vector<uint8_t>& p = prop.payload;
  std::string out;
  if (prop.type == qs::kEshBool && p.size() == 1) return p[0] != 0 ? "true" : "false";
  if (prop.type == qs::kEshFloat && p.size() == 4) {
    qs::Reader r(p.data(), p.size());
    out += qs::Format("%f", static_cast<double>(r.F32()));
    return out;
  }
  if (prop.type == qs::kEshInt && p.size() == 4) {
    qs::Reader r(p.data(), p.size());
    out += qs::Format("%d", r.I32());
    return out;
  }
  // These three types have no length check here; the raw payload goes to the decoder as it is,
  // whatever its size.
  if (prop.type == 17) return "player " + std::to_string(PlayerRefFromPayload(p));
  if (prop.type == 18) return QualifiedNumber::FromPayload(p).Describe();
  if (prop.type == 20) {
    StringPair pair = StringPair::FromPayload(p);
    return "(" + qs::Visible(pair.first) + ", " + qs::Visible(pair.second) + ")";
  }
  out += qs::Format("<type %u, %zu bytes>", prop.type, p.size());
  return out;
}

// Each property starts with its own newline and nine spaces, the width of the "    IF   " and "
// DO   " prefixes in Describe, so properties line up under the kind. The result has no final
// newline; the caller adds it.
std::string DescribeObj(const ScriptObj& obj) {
  std::string out = qs::Visible(obj.kind);
  for (const qs::EshProp& prop : obj.props.props) {
    if (prop.name == "esbin") continue;
    out += "\n         " + qs::Visible(prop.name) + " = " + PropertyText(obj.props, prop);
  }
  return out;
}

}  // namespace

std::string MissionScript::Describe() const {
  std::string out = summary + "\n";
  out += "\nteams:\n";
  for (size_t i = 0; i < teams.size(); ++i) out += "  " + std::to_string(i) + " " + qs::Visible(teams[i].name) + "\n";

  // The relation matrix holds nine teams; teams beyond it have no row or column to show.
  size_t ranked = std::min<size_t>(teams.size(), 9);
  out += "alignment matrix (row = actor's team, column = the other; <0 hostile):\n     ";
  // Four characters per column match the "%4d" cells below, and the five spaces that open this
  // header line match the width of the "%3zu: " row label.
  for (size_t j = 0; j < ranked; ++j) out += qs::Format("%4zu", j);
  out += "\n";
  for (size_t i = 0; i < ranked; ++i) {
    out += qs::Format("%3zu: ", i);
    for (size_t j = 0; j < ranked; ++j) out += qs::Format("%4d", alignment[i][j]);
    out += "   " + qs::Visible(teams[i].name) + "\n";
  }

  out += "\nplayers:\n";
  for (size_t i = 0; i < players.size(); ++i) {
    const PlayerDef& p = players[i];
    // The sign is tested before the cast, since a negative team would turn into a huge index. With
    // three teams, team 3 or -1 prints "?".
    bool known = p.team >= 0 && static_cast<size_t>(p.team) < teams.size();
    out += qs::FormatVisible("  %2zu %-28s side=%d team=%d (%s)\n", i, p.name, p.side, p.team,
                             known ? teams[static_cast<size_t>(p.team)].name : "?");
  }

  out += "\nzones:\n";
  for (const WorldZone& z : zones) {
    out += qs::FormatVisible("  %-16s [%.1f %.1f %.1f] .. [%.1f %.1f %.1f]\n", z.name, static_cast<double>(z.boxMin[0]),
                             static_cast<double>(z.boxMin[1]), static_cast<double>(z.boxMin[2]),
                             static_cast<double>(z.boxMax[0]), static_cast<double>(z.boxMax[1]),
                             static_cast<double>(z.boxMax[2]));
  }

  out += "\ntriggers:\n";
  for (size_t i = 0; i < triggers.size(); ++i) {
    const Trigger& t = triggers[i];
    // Tick polls on bit 1 and reacts to speech on bit 4, so a mask of 5 is marked event-driven
    // although it is polled too.
    out += qs::FormatVisible("\n[%02zu] \"%s\"  delay=%gs %s%s\n", i, t.name, static_cast<double>(t.period),
                             t.repeatable ? "repeating" : "one-shot", t.eventMask != 1 ? "  (event-driven)" : "");
    // Conditions must all hold together. A trigger that shows no IF line is not activated by the
    // polled pass, but the speech pass accepts it.
    for (const ScriptObj& c : t.conditions) out += "    IF   " + DescribeObj(c) + "\n";
    // List order matters here: RunActions goes through the actions in this order, and an
    // unfinished blocking one holds back those after it.
    for (const ScriptObj& a : t.actions) out += "    DO   " + DescribeObj(a) + "\n";
  }
  return out;
}

}  // namespace game
