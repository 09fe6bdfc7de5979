// The page's shared React controls: fields, lists, modals.
export { Select, optionsWithValue } from "./Select";
export { TextInput } from "./TextInput";
export { NumberInput } from "./NumberInput";
export { Toggle } from "./Toggle";
export { Modal } from "./Modal";
export { modalStack } from "./modalStack";
export { isComposingKey } from "./composing";
export { handleRenameKey } from "./renameKeys";
export { useListKeyboardNav } from "./useListKeyboardNav";
export { useKeptWhileSame } from "./useKeptWhileSame";
export { useRowWindow } from "./useRowWindow";
export { CloseButton } from "./CloseButton";
export { SearchField } from "./SearchField";
