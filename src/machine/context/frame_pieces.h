// The pieces that opcode 16 declares in a frame. No instruction says how wide a character array
// is; the bytes that opcode 16 declared for it, without a type, say it best.
#pragma once

#include "core/word.h"

#include <vector>

namespace orvo {

/// Bytes from `start` up to `end`: addresses in a context, offsets from the frame's base in a
/// block of the fast path.
template <class Place>
struct Piece {
    bool operator==(const Piece&) const = default;

    Place start;
    Place end;
};

using FramePiece = Piece<Word>;

/// Pieces lie apart and in the order of their places. What lies from `from` on is no longer
/// declared.
template <class Place>
void cutPieces(std::vector<Piece<Place>>& pieces, Place from) {
    while (!pieces.empty() && pieces.back().start >= from)
        pieces.pop_back();
    if (!pieces.empty() && pieces.back().end > from) pieces.back().end = from;
}

/// A piece declared at `start` replaces whatever was declared there and behind it.
template <class Place>
void addPiece(std::vector<Piece<Place>>& pieces, Place start, Word size) {
    cutPieces(pieces, start);
    pieces.push_back({start, start + size});
}

} // namespace orvo
