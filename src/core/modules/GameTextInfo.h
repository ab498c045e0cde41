#pragma once
// TGameTextInfo: the base of rooms and items. Its markup knows, besides the content tags, the
// game-text tags: pictures, hidden text, notes, includes and conditions.
#include "core/content/GameInfo.h"

#include <string>
#include <string_view>

namespace ovr {

class TGameTextInfo : public TGameInfo {
public:
    bool ParseTag(TParseTagData& data) override;
    // Called for the name of a note tag and of a named hidden tag.
    virtual void NoteReference(const std::string& name);

protected:
    // The text of a tag value: from `from` up to the next '>' (nullptr when there is none).
    static const char* FindTagEnd(TParseTagData& data, const char* from);

private:
    bool ParseGameTextTag(TParseTagData& data);
};

} // namespace ovr
