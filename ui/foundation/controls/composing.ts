// Key events that belong to an input method's composition (Japanese input, for one): the Enter
// or Escape that ends a composition must not also confirm or close anything.

interface KeyLike {
  isComposing?: boolean;
  keyCode?: number;
  nativeEvent?: { isComposing?: boolean; keyCode?: number };
}

/** True while an input-method composition runs (some engines report only key code 229). */
export function isComposingKey(event: KeyLike): boolean {
  const native = event.nativeEvent;
  return !!(event.isComposing || native?.isComposing || event.keyCode === 229 || native?.keyCode === 229);
}
