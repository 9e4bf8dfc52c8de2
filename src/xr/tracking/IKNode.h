#pragma once
// Names a tracked hand. Arrays of two hold the left hand at 0, the right at 1.
// Also a set of tracked hands: bit 1 the left, bit 2 the right, 3 both.

namespace Zorvik {

enum class IKNode : int { None = 0, Left_Hand = 1, Right_Hand = 2 };

constexpr IKNode operator|(IKNode a, IKNode b) { return static_cast<IKNode>(static_cast<int>(a) | static_cast<int>(b)); }
// Whether the set holds the hand.
constexpr bool HasNode(IKNode set, IKNode hand) { return (static_cast<int>(set) & static_cast<int>(hand)) != 0; }

}  // namespace Zorvik
