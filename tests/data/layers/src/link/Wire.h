#pragma once
// A link header that a display file must not include.
struct Wire
{
};
