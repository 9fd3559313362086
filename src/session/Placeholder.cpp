// The session folder's components arrive with the game; this keeps the library non-empty.
namespace game {}
