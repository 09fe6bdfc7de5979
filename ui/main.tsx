// The page's entry: sets up the catalogues, then mounts the page on the start page's root.
import "./foundation/page/i18n";
import { mountPage } from "./shell";
import "./styles.css";

mountPage(document.getElementById("root")!);
