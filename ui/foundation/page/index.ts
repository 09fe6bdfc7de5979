// The page's language and look: the message catalogue and the theme.
export * from "./theme";
