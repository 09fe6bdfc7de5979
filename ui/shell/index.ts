// The application shell, as the page's entry mounts it.

export { mountPage } from "./mountPage";
