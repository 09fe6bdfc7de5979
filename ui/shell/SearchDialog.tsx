// Holds the place of the project-wide search dialog, which is not part of the editor yet. It takes
// the dialog's props, so the real dialog can take its place.
import { useTranslation } from "react-i18next";
import { Modal } from "../foundation";
import type { GlobalSearchFilter, SearchResult } from "./shellTypes";

export interface SearchDialogProps {
  isOpen: boolean;
  onClose: () => void;
  projectPath: string;
  mapFiles: string[];
  initialFilter: GlobalSearchFilter | null;
  onNavigate: (result: SearchResult) => void;
}

export function SearchDialog({ isOpen, onClose }: SearchDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal isOpen={isOpen} onClose={onClose} closeOnBackdropClick ariaLabel={t("globalSearch.title")}>
      <div data-testid="search-dialog" className="p-6 text-sm font-semibold">
        {t("globalSearch.title")}
      </div>
    </Modal>
  );
}
