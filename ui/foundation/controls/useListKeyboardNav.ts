import { useCallback, useEffect, useEffectEvent, useRef } from "react";
import type { KeyboardEvent, RefObject } from "react";
import { isComposingKey } from "./composing";

export interface ListKeyboardNavOptions<T> {
  items: readonly T[];
  selectedIndex: number;
  onSelect: (item: T, index: number) => void;
  onEnter?: (item: T, index: number) => void;
  loop?: boolean;
  autoFocus?: boolean;
  focusKey?: unknown;
}

// The refs go on whatever elements a list uses: a div by default, or for example a ul of li.
export interface ListKeyboardNav<C extends HTMLElement = HTMLDivElement, I extends HTMLElement = HTMLDivElement> {
  containerRef: RefObject<C | null>;
  activeItemRef: RefObject<I | null>;
  handleKeyDown: (event: KeyboardEvent) => void;
  handleSearchKeyDown: (event: KeyboardEvent) => void;
  focusList: () => void;
}

const UNSEEN = Symbol("unseen");

function textFieldHasFocus(): boolean {
  const active = document.activeElement;
  if (!active) return false;
  if (active.tagName === "TEXTAREA") return true;
  if (active.tagName !== "INPUT") return false;
  const type = (active as HTMLInputElement).type;
  return !["checkbox", "radio", "button", "submit", "reset", "range", "color", "file"].includes(type);
}

/** The index an arrow key moves to, or the same index when it stays. */
function arrowTarget(index: number, length: number, down: boolean, loop: boolean): number {
  const last = length - 1;
  if (index < 0 || index > last) return down ? 0 : loop ? last : 0;
  if (down) return index < last ? index + 1 : loop ? 0 : last;
  return index > 0 ? index - 1 : loop ? last : 0;
}

/** Arrow, Home, End and Enter keys for a selectable list. */
export function useListKeyboardNav<T, C extends HTMLElement = HTMLDivElement, I extends HTMLElement = HTMLDivElement>({
  items,
  selectedIndex,
  onSelect,
  onEnter,
  loop = false,
  autoFocus = false,
  focusKey,
}: ListKeyboardNavOptions<T>): ListKeyboardNav<C, I> {
  const containerRef = useRef<C | null>(null);
  const activeItemRef = useRef<I | null>(null);
  const lastFocusKey = useRef<unknown>(UNSEEN);

  useEffect(() => {
    const row = activeItemRef.current;
    if (row && typeof row.scrollIntoView === "function") {
      row.scrollIntoView({ block: "nearest", inline: "nearest" });
    }
  }, [selectedIndex]);

  // Reads the list as it is now, without running again when it changes.
  const selectFirstAndFocus = useEffectEvent(() => {
    if (selectedIndex < 0 || selectedIndex >= items.length) onSelect(items[0], 0);
    if (textFieldHasFocus()) return;
    // Not cancelled on clean-up: a second run of this effect for the same key does not refocus.
    requestAnimationFrame(() => containerRef.current?.focus());
  });

  // Runs again only when the list fills or the focus key changes.
  const hasItems = items.length > 0;
  useEffect(() => {
    if (!autoFocus || !hasItems) return;
    if (lastFocusKey.current !== UNSEEN && Object.is(lastFocusKey.current, focusKey)) return;
    lastFocusKey.current = focusKey;
    selectFirstAndFocus();
  }, [autoFocus, hasItems, focusKey]);

  const handleKeyDown = useCallback(
    (event: KeyboardEvent) => {
      const count = items.length;
      if (count === 0) return;
      const select = (index: number) => {
        if (index !== selectedIndex) onSelect(items[index], index);
      };
      switch (event.key) {
        case "ArrowDown":
        case "ArrowUp":
          event.preventDefault();
          select(arrowTarget(selectedIndex, count, event.key === "ArrowDown", loop));
          return;
        case "Home":
          event.preventDefault();
          select(0);
          return;
        case "End":
          event.preventDefault();
          select(count - 1);
          return;
        case "Enter":
          if (onEnter && selectedIndex >= 0 && selectedIndex < count && !isComposingKey(event)) {
            event.preventDefault();
            onEnter(items[selectedIndex], selectedIndex);
          }
          return;
      }
    },
    [items, selectedIndex, onSelect, onEnter, loop],
  );

  const handleSearchKeyDown = useCallback(
    (event: KeyboardEvent) => {
      if (event.key !== "ArrowDown" || items.length === 0) return;
      event.preventDefault();
      containerRef.current?.focus();
      const index = selectedIndex >= 0 && selectedIndex < items.length ? selectedIndex : 0;
      onSelect(items[index], index);
    },
    [items, selectedIndex, onSelect],
  );

  const focusList = useCallback(() => containerRef.current?.focus(), []);

  return { containerRef, activeItemRef, handleKeyDown, handleSearchKeyDown, focusList };
}
