// The header of the shown item: its picture, id and type, name and icon index.
import { useTranslation } from "react-i18next";
import { TextInput } from "../../foundation/controls";
import { BinaryField } from "../fields/BinaryField";
import { NumberField } from "../fields/NumberField";
import { shownText } from "../fields/fieldValues";
import { idText, tabNameKey } from "../model/itemList";
import { HeaderPicture, type HeaderPictureProps } from "./HeaderPicture";

export interface DatabaseItemHeaderProps extends HeaderPictureProps {
  onChange: (key: string, value: unknown) => void;
}

export function DatabaseItemHeader(props: DatabaseItemHeaderProps) {
  const { t } = useTranslation();
  const { type, item, binaryKeys, onChange } = props;
  return (
    <div className="flex items-start gap-4">
      <HeaderPicture {...props} />
      <div className="flex min-w-0 flex-1 flex-col gap-2">
        <div className="flex items-center gap-2 text-[10px] font-bold tracking-wider uppercase">
          <span
            className="rounded bg-amber-500/15 px-1.5 py-0.5 font-mono text-amber-700 dark:text-amber-300"
            data-testid="database-id-badge"
          >
            {t("database.idBadge", { id: idText(item.id) || "—" })}
          </span>
          <span className="text-slate-500">{t(tabNameKey(type))}</span>
        </div>
        {binaryKeys.has("name") ? (
          <BinaryField testId="database-name" />
        ) : (
          <TextInput
            value={shownText(item.name)}
            placeholder={t("database.itemNamePlaceholder")}
            aria-label={t("database.itemNamePlaceholder")}
            onChange={(event) => onChange("name", event.target.value)}
            data-testid="database-name"
            className="[&_input]:text-sm [&_input]:font-semibold"
          />
        )}
      </div>
      {"icon_index" in item && (
        <div className="w-28 shrink-0">
          {binaryKeys.has("icon_index") ? (
            <BinaryField label={t("database.iconIndexLabel")} />
          ) : (
            <NumberField
              label={t("database.iconIndexLabel")}
              value={item.icon_index}
              fallback={0}
              min={0}
              max={9999}
              onValue={(index) => onChange("icon_index", index)}
              testId="database-icon-index"
            />
          )}
        </div>
      )}
    </div>
  );
}
