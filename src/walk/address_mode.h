// How the walk tells from the page's address which item the viewer shows.
#pragma once

namespace trel {

enum class AddressMode {
  // The document gives no address: the panels alone tell the items apart.
  None,
  // The address names the item shown by its item key, which is checked before every deletion.
  ItemKey,
  // The address changes as the page moves on but does not name the item shown (it names no item,
  // or did not follow the viewer): it is watched whole, and a change that no press owes is a move
  // by itself.
  Whole,
};

}  // namespace trel
